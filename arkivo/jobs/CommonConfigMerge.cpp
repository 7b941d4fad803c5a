#include "jobs/CommonConfigMerge.h"

#include <exception>
#include <new>

#include "xml/XmlDoc.h"

namespace {

// One element of the walk and what is copied from it.
struct MergeRow {
  const wchar_t* element;
  const wchar_t* const* attributes;  // in this order; null-terminated
  bool content;                      // its text content, after the attributes
};

const wchar_t* const kName[] = {L"name", nullptr};
const wchar_t* const kLanguage[] = {L"name", L"ISOname", L"code", L"lang", L"subl", L"img", nullptr};
const wchar_t* const kCode[] = {L"code", nullptr};
const wchar_t* const kNone[] = {nullptr};

// Children of the root element.
const MergeRow kTopRows[] = {
    {L"brand", kName, false},
    {L"platform", kName, false},
    {L"titolo-language", kNone, true},
    {L"language", kLanguage, false},
    {L"titolo-customerInfo", kNone, true},
};

// Children of "customerInfo".
const MergeRow kCustomerRows[] = {
    {L"ragioneSociale", kNone, true}, {L"indirizzo", kNone, true}, {L"civico", kNone, true},
    {L"cap", kNone, true},            {L"citta", kNone, true},     {L"provincia", kNone, true},
    {L"stato", kCode, true},          {L"telefono", kNone, true},  {L"cellulare", kNone, true},
    {L"fax", kNone, true},            {L"email", kNone, true},
};

// Finds the row's element at the current level of both documents (the new
// one only when the saved one has it); true when both have it.
bool FindInBoth(CXmlDoc& saved, CXmlDoc& fresh, const wchar_t* element) {
  return saved.FindElement(element) && fresh.FindElement(element);
}

// Adds one item to the failure text, "; " between items.
void AddFailure(std::wstring& failure, const std::wstring& item) {
  failure += (failure.empty() ? L"" : L"; ") + item;
}

// Counts one value as set or not; a value not set is named (element and
// attribute, never the value) in the failure text.
void Count(bool set, const std::wstring& what, MergeOutcome& outcome) {
  if (set) {
    ++outcome.valuesCarried;
  } else {
    ++outcome.valuesNotSet;
    AddFailure(outcome.failure, what + L" not set");
  }
}

// Copies what the row names from the saved current child to the new one.
// A missing saved attribute arrives as an empty one. A value that cannot be
// read or set (memory included) is counted as not set.
void CopyRow(const CXmlDoc& saved, CXmlDoc& fresh, const MergeRow& row, MergeOutcome& outcome) {
  const std::wstring element = std::wstring(L"\"") + row.element + L"\"";
  for (const wchar_t* const* name = row.attributes; *name; ++name) {
    bool set = false;
    try {
      set = fresh.SetAttribute(*name, saved.GetAttribute(*name));
    } catch (const std::bad_alloc&) {
    }
    Count(set, std::wstring(L"attribute \"") + *name + L"\" of " + element, outcome);
  }
  // Content that holds elements is never replaced: the installed structure stays.
  if (!row.content || fresh.Entry(fresh.ChildPosition()).firstChild != 0) return;
  bool set = false;
  try {
    set = fresh.SetContent(saved.GetContent());
  } catch (const std::bad_alloc&) {
  }
  Count(set, L"content of " + element, outcome);
}

// A result text with the names that parse messages quote ('name' at offset
// ...) replaced by "...": in a broken file a "name" may be a piece of a value.
std::wstring WithoutQuotedNames(const std::wstring& text) {
  static const wchar_t kAfterName[] = L"' at offset ";
  std::wstring out;
  size_t at = 0;
  for (;;) {
    const size_t open = text.find(L'\'', at);
    const size_t close = open == std::wstring::npos ? open : text.find(kAfterName, open + 1);
    if (close == std::wstring::npos) break;
    out.append(text, at, open + 1 - at).append(L"...");
    at = close;
  }
  return out.append(text, at, std::wstring::npos);
}

// Loads and parses one file; false, with the reason in `failure`, when it
// cannot be read or is not well formed.
bool Read(CXmlDoc& doc, const std::wstring& path, std::wstring& failure) {
  if (doc.LoadText(path) && doc.Parse()) return true;
  failure = path + L": " + WithoutQuotedNames(doc.ResultText());
  return false;
}

// The merge itself; MergeCommonConfig adds the file name to the failure.
void Merge(const std::wstring& savedFile, const std::wstring& newFile, MergeOutcome& outcome) {
  CXmlDoc saved, fresh;
  if (!Read(saved, savedFile, outcome.failure)) return;
  if (!Read(fresh, newFile, outcome.failure)) return;

  // Each row starts from the top, so elements are found in any order.
  for (const MergeRow& row : kTopRows) {
    if (FindInBoth(saved, fresh, row.element)) CopyRow(saved, fresh, row, outcome);
    saved.ResetPosition();
    fresh.ResetPosition();
  }

  if (FindInBoth(saved, fresh, L"customerInfo")) {
    saved.EnterElement();
    fresh.EnterElement();
    for (const MergeRow& row : kCustomerRows) {
      if (FindInBoth(saved, fresh, row.element)) CopyRow(saved, fresh, row, outcome);
      saved.ClearChildPosition();
      fresh.ClearChildPosition();
    }
    saved.LeaveElement();
    fresh.LeaveElement();
  }
  if (outcome.valuesNotSet != 0) outcome.failure = newFile + L": " + outcome.failure;

  // Written whenever both were read, changed or not: the values that could
  // be set are worth keeping even when others could not. A failed save
  // leaves the file as it was.
  const bool savedOk = fresh.SaveText(newFile);
  if (!savedOk) AddFailure(outcome.failure, newFile + L": " + fresh.ResultText());
  outcome.ok = savedOk && outcome.valuesNotSet == 0;
}

}  // namespace

MergeOutcome MergeCommonConfig(const std::wstring& savedFile, const std::wstring& newFile) {
  MergeOutcome outcome;
  try {
    Merge(savedFile, newFile, outcome);
  } catch (const std::exception&) {
    // Only memory can run out here; the new file is either untouched or
    // completely replaced, never half written.
    outcome.ok = false;
    AddFailure(outcome.failure, newFile + L": Not enough memory to merge");
  }
  return outcome;
}

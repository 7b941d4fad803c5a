#include "jobs/CommonConfigMerge.h"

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

// Copies what the row names from the saved current child to the new one.
// A missing saved attribute arrives as an empty one.
// Returns how many values it set.
int CopyRow(const CXmlDoc& saved, CXmlDoc& fresh, const MergeRow& row) {
  int carried = 0;
  for (const wchar_t* const* name = row.attributes; *name; ++name) {
    fresh.SetAttribute(*name, saved.GetAttribute(*name));
    ++carried;
  }
  if (row.content) {
    fresh.SetContent(saved.GetContent());
    ++carried;
  }
  return carried;
}

// Loads and parses one file; false, with the reason in `failure`, when it
// cannot be read or is not well formed.
bool Read(CXmlDoc& doc, const std::wstring& path, std::wstring& failure) {
  if (doc.LoadText(path) && doc.Parse()) return true;
  failure = path + L": " + doc.ResultText();
  return false;
}

}  // namespace

MergeOutcome MergeCommonConfig(const std::wstring& savedFile, const std::wstring& newFile) {
  MergeOutcome outcome;
  CXmlDoc saved, fresh;
  if (!Read(saved, savedFile, outcome.failure)) return outcome;
  if (!Read(fresh, newFile, outcome.failure)) return outcome;

  // Each row starts from the top, so elements are found in any order.
  for (const MergeRow& row : kTopRows) {
    if (FindInBoth(saved, fresh, row.element)) outcome.valuesCarried += CopyRow(saved, fresh, row);
    saved.ResetPosition();
    fresh.ResetPosition();
  }

  if (FindInBoth(saved, fresh, L"customerInfo")) {
    saved.EnterElement();
    fresh.EnterElement();
    for (const MergeRow& row : kCustomerRows) {
      if (FindInBoth(saved, fresh, row.element)) outcome.valuesCarried += CopyRow(saved, fresh, row);
      saved.ClearChildPosition();
      fresh.ClearChildPosition();
    }
    saved.LeaveElement();
    fresh.LeaveElement();
  }

  // Written whenever both were read, changed or not; a failed write is not
  // the merge's failure (the file is then left as it was).
  fresh.SaveText(newFile);
  outcome.ok = true;
  return outcome;
}

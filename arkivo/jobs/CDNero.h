// The CD add-in job: copies the suite's add-in for the CD-burning software
// into its neroaddin folder and activates its settings file.
#pragma once

#include <string>

class CCDNero {
 public:
  CCDNero() = default;
  virtual ~CCDNero() = default;

  // Copies the add-in source folder, with all its sub-folders, into the
  // add-in folder. False without running anything when a path holds a quote.
  bool CopyAddin();
  // Renames sett.xml in the add-in folder to settings.xml; never replaces an
  // existing settings.xml.
  bool ActivateSettings();

  std::wstring AddinFolder;        // argument 3 + "\neroaddin\"
  std::wstring AddinSourceFolder;  // argument 2 + "\bancadati\addin"
};

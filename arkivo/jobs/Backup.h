// The backup job: saves the suite's settings files, the chosen files of the
// fumi and gas modules and the whole data folder into the backup folder,
// CAD\Arkivo\ under the common application data folder (CAD).
#pragma once

#include <string>

class CBackup {
 public:
  // Destination kinds: where a copy lands under CAD and with which switches.
  enum Kind {
    kSettingsFile = 0,  // "\Arkivo\"              " /i /v /y"
    kDataTree = 1,      // "\Arkivo\Data\"         " /e /i /v /y"
    kDieselFile = 2,    // "\Arkivo\diesel\"       " /i /v /y"
    kDieselData = 3,    // "\Arkivo\Data\diesel\"  " /i /v /y"
    kGasFile = 4,       // "\Arkivo\gas\"          " /i /v /y"
    kGasData = 5,       // "\Arkivo\Data\gas\"     " /i /v /y"
  };

  CBackup() = default;
  virtual ~CBackup() = default;

  // The parameter text of copying `source` into the destination of `kind`
  // under `cad`. Empty for a kind that does not exist.
  static std::wstring BackupParameters(const std::wstring& source, const std::wstring& cad, int kind);

  // Copies one existing file or folder into the destination of `kind`. A
  // missing source is no failure; an empty source path (from an empty
  // argument) is, without anything being run.
  bool CopyToBackup(const std::wstring& source, int kind);
  // Copies every entry of `folder` (which ends with a backslash) that matches
  // "*." + extension; true when all copies succeed, or there is none.
  bool CopyFilesByExtension(const std::wstring& folder, const wchar_t* extension, int kind);
  bool BackupFumiFiles();
  bool BackupGasFiles();

  // Filled by the command line before any step runs.
  std::wstring CommonConfigFile;  // argument 2 + "\Common\CommonConfig.xml"
  std::wstring DataFolder;        // argument 4
  std::wstring FumiFolder;        // argument 3 + "\fumi\"
  std::wstring EobdIniFile;       // argument 3 + "\eobd\eobd.ini"
  std::wstring GasFolder;         // argument 3 + "\gas\"
  std::wstring OscilloIniFile;    // argument 3 + "\oscillo\oscillo.ini"
  std::wstring UtilityIniFile;    // argument 3 + "\Utility\Pernix.ini"
  std::wstring WizardConfigFile;  // argument 3 + "\wizard\ConfigurationWizard.xml"
};

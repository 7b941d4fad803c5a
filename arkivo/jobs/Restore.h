// The restore job: brings what the backup job saved in CAD\Arkivo\ back into
// a freshly installed suite, and merges the saved common configuration into
// the new one.
#pragma once

#include <string>

class CRestore {
 public:
  // Where a saved item lies: directly in the backup folder, or in its Data
  // sub-folder.
  enum SavedIn { kBackupFolder, kDataSubfolder };

  CRestore() = default;
  virtual ~CRestore() = default;

  // Points CommonConfigFile at `folder` + "\CommonConfig.xml".
  void SetCommonConfigFolder(const std::wstring& folder);

  // Merges the saved CommonConfig.xml of the backup folder into
  // CommonConfigFile. False when either file cannot be read or parsed.
  bool RestoreCommonConfig();

  // The twelve copy steps, one per saved item.
  bool RestoreAutodia();
  bool RestoreClientManager();
  bool RestoreDieselConfig();
  bool RestoreDieselData();
  bool RestoreEobdIni();
  bool RestoreExchangeIn();
  bool RestoreExchangeOut();
  bool RestoreGasConfig();
  bool RestoreGasData();
  bool RestoreOscilloIni();
  bool RestoreOscilloData();
  bool RestoreWizardConfig();

  // The parameter text of restoring `source` into `destination`.
  static std::wstring RestoreParameters(const std::wstring& source, const std::wstring& destination,
                                        bool withSubfolders);

  // Copies one saved item back. A saved item that does not exist is no
  // failure; a destination holding a double quote is, without running
  // anything, and an empty destination (from an empty argument) is even when
  // nothing was saved.
  bool CopyFromBackup(const std::wstring& item, SavedIn savedIn, bool withSubfolders,
                      const std::wstring& destination);

  // Filled by the command line; each ends as the command line built it.
  std::wstring AutodiaRecFolder;     // argument 3 + "\autodia\rec\"
  std::wstring ClientManagerFolder;  // argument 3 + "\clientmanager\"
  std::wstring CommonConfigFile;     // argument 2 (or 4) + "\CommonConfig.xml"
  std::wstring DieselConfigFolder;   // argument 2 + "\diesel\"
  std::wstring DieselDataFolder;     // argument 3 + "\diesel\"
  std::wstring EobdConfigFolder;     // argument 2 + "\eobd\"
  std::wstring ExchangeInFolder;     // argument 3 + "\autodia\In\"
  std::wstring ExchangeOutFolder;    // argument 3 + "\autodia\Out\"
  std::wstring GasConfigFolder;      // argument 2 + "\gas\"
  std::wstring GasDataFolder;        // argument 3 + "\gas\"
  std::wstring OscilloConfigFolder;  // argument 2 + "\"
  std::wstring OscilloDataFolder;    // argument 3 + "\oscillo\"
  std::wstring WizardConfigFolder;   // argument 2 + "\"
};

// kelo's application object.
#pragma once

#include "AppFrame.h"

class CpurgoApp : public CAppObject {
 public:
  // The whole life of kelo: command line, log, the modal progress dialog.
  // Always false: the process ends when the dialog has ended.
  bool InitInstance() override;
};

extern CpurgoApp theApp;

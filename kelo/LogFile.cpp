#include "LogFile.h"

CLogFile g_log;

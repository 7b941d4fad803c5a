// kelo's one log, "kelo.log", written through the shared log writer.
#pragma once

#include "common/LogFile.h"

extern CLogFile g_log;

// The program-wide module: shared state, settings, paths, formats, window helpers, system
// probes and messages, folder picker. Each topic has its own header; this one gathers them.
#pragma once

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_folders.h"
#include "app/basOrvikMain_formats.h"
#include "app/basOrvikMain_intl.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_settings.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_system.h"
#include "app/basOrvikMain_windows.h"

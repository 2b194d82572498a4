#pragma once

// The Windows API for the platform layer's Windows side. Sources are compiled in batches (a unity build), so
// the API's macros that clash with ordinary names in the rest of the suite are taken back here.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// Before the macros go: these headers use them.
#include <commctrl.h>
#include <mmsystem.h>
#undef near
#undef far
#undef MessageBox
#undef CreateFile
#undef DeleteFile
#undef GetObject
#undef ERROR
#endif

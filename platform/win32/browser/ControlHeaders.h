// The system headers of the browser control, included first by every file of
// the browser backend.
//
// - The system headers declare a COM IPicture, which would clash with the
//   picture control of the window ports; the system's one (unused here) is
//   renamed while they are read.
// - Afterwards the TranslateAccelerator macro is dropped, so that the name means
//   IBrowser's member; the COM interfaces were declared with
//   TranslateAcceleratorW and are called by that name.
#pragma once

#define IPicture TSystemPictureInterface
#define IPictureDisp TSystemPictureDispInterface
#include <windows.h>

#include <docobj.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleauto.h>
#include <oleidl.h>
#undef IPictureDisp
#undef IPicture

#undef TranslateAccelerator

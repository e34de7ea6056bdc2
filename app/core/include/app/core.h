// The calculator's core, the one header that its programs include (the
// console's shell, the browser page, the lathe program): the thread table
// and its loading, the search, the travel report, the console's texts and
// the dialogue. Nothing in it touches a standard stream, a device or the
// program's exit, and it keeps no state between calls.
#ifndef APP_CORE_H
#define APP_CORE_H

#include "app/answer.h"    // IWYU pragma: export
#include "app/converse.h"  // IWYU pragma: export
#include "app/dostext.h"   // IWYU pragma: export
#include "app/lines.h"     // IWYU pragma: export
#include "app/load.h"      // IWYU pragma: export
#include "app/pieces.h"    // IWYU pragma: export
#include "app/pitch.h"     // IWYU pragma: export
#include "app/report.h"    // IWYU pragma: export
#include "app/search.h"    // IWYU pragma: export
#include "app/table.h"     // IWYU pragma: export
#include "app/text.h"      // IWYU pragma: export

#endif  // APP_CORE_H

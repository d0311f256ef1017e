// The page's start: no command line, and the program's files are in the page's own file
// system, in the directory it starts in; the page is the display, and tells the flows'
// stretches.
#include "page/web_display.h"
#include "pc/console.h"
#include "pc/display.h"
#include "platform.h"
#include "process/ending.h"
#include "video/flow_stretch.h"

#include <cstdio>

void hostinit(int /*argc*/, char** /*argv*/) {
    host::use_display(host::make_web_display());
    flow_stretch::watch();
    console::catch_standard_output();
    // The display's goodbye, the last step of the run.
    ending::at_end([] {
        std::fflush(stdout);
        host::display().finish();
    });
}

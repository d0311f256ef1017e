// The two pages in text mode.
#pragma once

void title(); // the title page, once at the start of a run
void help();  // the legend of the diagram's numbers; returns in graphics mode

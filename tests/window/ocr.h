// The words a window shows, read as a person reads them: Tesseract's OCR of a capture.
#pragma once

#include "screen_check.h"

#include "support/png_file.h"

#include <string>

namespace window_testing {

// Empty when Tesseract is there, else what is missing.
std::string missing_reader();

// The words in an area of the picture (all of it when empty), as Tesseract reads them, each
// run of blanks and line breaks as one blank. Light words on a dark ground are read as the dark
// on light that Tesseract reads best, and small words made larger.
std::string words_in(const testing_support::Picture& picture, Area area = {});

// Text as the words it holds, in lower case, a blank before and after each: " 1 turbine ". The
// OCR reads the words of a clear font right, where a point or a comma after a digit, or a dash,
// may come out as another.
std::string words_of(const std::string& text);

} // namespace window_testing

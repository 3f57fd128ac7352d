#pragma once

#include "resources/iconpainter/icons.h"

// The logo at the head of the analysis program's reports ("icons/Logo.png"
// next to the program): an emblem of a measured spectrum in a round window
// beside the word OSTREL, 1024 x 256 pixels on a transparent ground, drawn in
// a 256 x 64 grid so that it stays sharp when a report is printed.
IconDefinition reportLogoDefinition();

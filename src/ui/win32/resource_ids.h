// Resource numbers shared by the programs' resource scripts and the code
// that loads those resources. Plain #defines: the resource compiler reads
// this file too.
#pragma once

// The application icon; the lowest-numbered icon is the one Explorer shows
// for the file.
#define VORLANTH_APP_ICON 1

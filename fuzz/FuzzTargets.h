// The readers that fuzzing drives, each as one call taking an input's bytes. The libFuzzer
// entry points and the regression runner call these same functions.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Sets up what every reader needs, once per process: the application (offscreen), a program
// folder and temporary folder of its own, dialogs that answer by themselves, the program's
// fonts and the PDF printer as the only printer.
void Initialise();
// The program folder set up for the run, ending with "/".
QString Folder();

// A card file read into a card panel, painted at two zooms, recorded as a preview of its
// sheet and played onto the preview's page.
void Card(const uint8_t* data, size_t size);
// A report stream played page by page through the preview and printed to a PDF file.
void ReportStream(const uint8_t* data, size_t size);
// A BMP file read as a bitmap and drawn stretched and at its own size.
void Bitmap(const uint8_t* data, size_t size);
// A WMF or EMF file read as a metafile and played onto a canvas at its own and another size.
void Metafile(const uint8_t* data, size_t size);
// PRD.INI read as the program reads it: every section and key, the recent-files list, the
// preferences and a window placement.
void Ini(const uint8_t* data, size_t size);

// The reader for a file name: by the folder it lies in (tests/data/fuzz/<reader>/) or by its
// extension; nullptr when neither tells.
using Reader = void (*)(const uint8_t*, size_t);
Reader ReaderFor(const QString& path);

} // namespace fuzz

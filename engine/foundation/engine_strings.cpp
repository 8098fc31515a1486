#include "engine/foundation/engine_strings.h"

#include "engine/foundation/engine_bitmaps.h"
#include "platform/kernel/bitmap_resources.h"

namespace {

// One row per string, in id order; every text the engine shows from its own
// resources is here.
constexpr plat::StringResource kEngineStrings[] = {
    // Captions of the message groups: a code's caption is the string whose
    // id is the code with its low six bits cleared.
    {64, "Orvanta Reports: Memory Error"},
    {256, "Orvanta Reports: Database Error"},
    {320, "Orvanta Reports: Font Manager Error"},
    {384, "Orvanta Reports: Printing Error"},
    {512, "Orvanta Reports: Document Error"},
    {576, "Orvanta Reports: File Manager Error"},
    // File layer errors.
    {577, "DOS error."},
    {578, "Invalid DOS version."},
    {579, "File already exists."},
    {580, "File not found."},
    {581, "Access denied."},
    {582, "Too many open files."},
    {583, "Invalid file handle."},
    {584, "End of file reached."},
    {585, "Invalid seek address."},
    {586, "Disk full."},
    {587, "Not enough memory."},
    {588, "Invalid TLV record."},
    {589, "No more files."},
    {590, "Ole 2.0 cannot be loaded."},
    {640, "Orvanta Reports: Sort Manager Error"},
    {704, "Orvanta Reports: Formula Parser Error"},
    {768, "Orvanta Reports: Formula Compiler Error"},
    {832, "Orvanta Reports: Formula Evaluator Error"},
    {1024, "Orvanta Reports: Error Loading Report"},
    // Boolean texts (false, true) of the five output types, then the names
    // of the types for a chooser.
    {8192, "False"},
    {8193, "True"},
    {8194, "F"},
    {8195, "T"},
    {8196, "No"},
    {8197, "Yes"},
    {8198, "N"},
    {8199, "Y"},
    {8200, "0"},
    {8201, "1"},
    {8202, "True or False"},
    {8203, "T or F"},
    {8204, "Yes or No"},
    {8205, "Y or N"},
    {8206, "1 or 0"},
    // Month names: long at 9214 + 2 * month, short at 9215 + 2 * month.
    {9216, "January"},
    {9217, "Jan"},
    {9218, "February"},
    {9219, "Feb"},
    {9220, "March"},
    {9221, "Mar"},
    {9222, "April"},
    {9223, "Apr"},
    {9224, "May"},
    {9225, "May"},
    {9226, "June"},
    {9227, "Jun"},
    {9228, "July"},
    {9229, "Jul"},
    {9230, "August"},
    {9231, "Aug"},
    {9232, "September"},
    {9233, "Sep"},
    {9234, "October"},
    {9235, "Oct"},
    {9236, "November"},
    {9237, "Nov"},
    {9238, "December"},
    {9239, "Dec"},
    // Product strings.
    {kStringIniSectionName, "Orvanta Reports"},
    {kStringIniFileName, "qlw.ini"},
    {kStringShortNameLower, "qlw"},
    {kStringShortNameUpper, "QLW"},
    {kStringProductName, "Orvanta Reports"},
};

constexpr const char* kEngineModuleName = "ovqlpe";

}  // namespace

std::span<const plat::StringResource> engineStringTable() { return kEngineStrings; }

plat::ModuleHandle engineBuiltinModule() {
  plat::ModuleHandle module = plat::registerBuiltinModule(kEngineModuleName);
  // Given again whenever the module lost its table (a test forgot it).
  if (!plat::findString(module, kStringProductName)) {
    plat::setModuleStrings(module, kEngineStrings, std::size(kEngineStrings));
  }
  std::span<const plat::BitmapResource> bitmaps = engineBitmapTable();
  plat::ResourceBytes found;
  if (!plat::findBitmapResource(module, bitmaps.front().id, &found)) {
    plat::setModuleBitmaps(module, bitmaps.data(), bitmaps.size());
  }
  return module;
}

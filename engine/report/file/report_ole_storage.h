#pragma once
// The report's embedded OLE objects and the compound file that holds them:
// each object lives in a sub-storage of its own name beside "CONTENTS" and
// is told the file moniker of the report file, so that links into it
// resolve. ReportDefinition::saveToStorage (report_ole_storage.cpp) saves
// a report into a storage with its objects.
#include <cstdint>

class OleObjectGraphic;
class ReportDefinition;

using OleObjectOperation = bool (*)(OleObjectGraphic* object, void* argument);

// The OLE objects placed in all bands; pictures do not count.
int16_t countOleObjects(ReportDefinition& report);
// The operation on every OLE object, band by band in band order and in each
// band's graphic order; false at the first that answers false.
bool forEachOleObject(ReportDefinition& report, OleObjectOperation operation, void* argument);
// The report's storage moniker is made again and told to every object: it
// names the report file at the path (the file the user opened, never the
// temporary compound copy of a plain file), or, without a path, the file of
// the report's storage. Objects are told no moniker when none can be had.
void refreshOleObjectMonikers(ReportDefinition& report, const char* reportPath);
// Every object that is a link updated always is brought up to date, in band
// order, until one fails.
void updateAutomaticLinks(ReportDefinition& report);

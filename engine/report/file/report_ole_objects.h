#pragma once
// The embedded OLE objects of a report: the OLE object graphics placed in its
// bands, walked band by band in band order and graphic by graphic in each
// band's graphic order. After a report is read from a compound file they are
// told the moniker of the report file and their automatic links are brought
// up to date.
#include <cstdint>

class OleObjectGraphic;
class ReportDefinition;

// An operation on one object; false stops the walk.
using OleObjectOperation = bool (*)(OleObjectGraphic& object, void* argument);

int16_t countOleObjects(ReportDefinition& report);
// True when the operation returned true for every object.
bool forEachOleObject(ReportDefinition& report, OleObjectOperation operation, void* argument);
// The report's storage moniker is replaced by a file moniker of the named
// file, or of the file its storage lives in when no name is given, and every
// object is told it (or no moniker when none can be had). A report read from
// a plain file carried into a temporary compound file names the report file
// itself, never the temporary copy, which is gone once the report closes.
void refreshOleObjectMonikers(ReportDefinition& report, const char* reportFileName = nullptr);
// Every object that is a link set to update always is updated, in walk
// order, stopping at the first update that fails.
void updateAutomaticLinks(ReportDefinition& report);

#pragma once
// What the report-side fuzz targets share: the default printer of a WIN.INI
// naming the PDF printer, made once per process, and the database fields
// the inputs' placed fields and definitions name.
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/printer_setup.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"

namespace ovqfuzz {

// Kept for the process; the readers' warnings are answered at once.
inline PrinterSetup* reportPrinter() {
  static PrinterSetup* setup = [] {
    platformRoot();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    plat::writeProfileString("windows", "device", "PDF Printer,PDF,fuzz.pdf");
    return makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr);
  }();
  return setup;
}

// orders.amount, name, price, date, memo and paid.
inline void addOrderFields(fieldtest::FakeDatabase& db) {
  db.add("orders", "amount", kValueNumber, 8);
  db.add("orders", "name", kValueString, 30);
  db.add("orders", "price", kValueCurrency, 8);
  db.add("orders", "date", kValueDate, 4);
  db.add("orders", "memo", kValueMemo, 4);
  db.add("orders", "paid", kValueBoolean, 2, 0);
}

}  // namespace ovqfuzz

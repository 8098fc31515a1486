// The report file's database record 0x1001: its section read into a new
// Database and written back from it, the short form for a database that
// keeps saved fields, a database deleted once whichever path closes it, and
// the fields a view no longer has reported through the field-notify callback.
#include "engine/database/database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/database/dict_view.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_ref.h"
#include "engine/database/field_node.h"
#include "engine/database/opened_database_list.h"
#include "engine/database/phys_dict_functions.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_field.h"
#include "engine/database/saved_field_description.h"
#include "tests/database/database_section_bytes.h"
#include "tests/database/definition_fixture.h"
#include "tests/database/driver_fixture.h"
#include "tests/database/fake_server_services.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ovqtest::sectionRecord;
using reportfile::operator+;
using ovqtest::textOf;

class DatabaseRecordTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    initOpenedDictionaryList();
    initOpenedDatabaseList();
  }
  void TearDown() override {
    termOpenedDatabaseList();
    termOpenedDictionaryList();
    DriverFixture::TearDown();
  }

  static Bytes saved(const Database* database) {
    BlockHandle block = kNullBlock;
    EXPECT_EQ(saveDatabase(database, block), 0);
    const auto* data = static_cast<const uint8_t*>(blockData(block));
    Bytes bytes(data, data + blockLength(block));
    freeDatabaseBlock(database, block);
    EXPECT_EQ(block, kNullBlock);
    return bytes;
  }
};

TEST_F(DatabaseRecordTest, TheSectionIsReadIntoADatabaseAndWrittenBackWithoutThePadding) {
  const Bytes records = ovqtest::sectionBytes(ovqtest::sampleSection(), 'S');
  Bytes padded = records;
  padded.resize(records.size() + 10, 0);
  Database* database = nullptr;
  ASSERT_EQ(loadDatabase(database, padded.data(), static_cast<uint16_t>(padded.size()), 1, "C:\\DATA\\"), 0);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->flags(), 1);
  EXPECT_EQ(database->baseDirectory(), "C:\\DATA\\");
  EXPECT_EQ(database->dictionary()->tableItems.count(), 2);
  uint16_t verify = 0;
  EXPECT_EQ(getVerifyDatabaseFlag(database, verify), 0);
  EXPECT_EQ(verify, 1);
  EXPECT_EQ(getOpenedDatabaseCount(), 1);
  EXPECT_EQ(saved(database), records);

  // Whichever path closes it, the database is deleted once: the holder is
  // cleared, and a second close finds nothing.
  Database* holder = database;
  EXPECT_EQ(closeDatabase(holder), 0);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(closeDatabase(holder), 264);
  EXPECT_EQ(getOpenedDatabaseCount(), 0);
  BlockHandle block = kNullBlock;
  EXPECT_EQ(saveDatabase(nullptr, block), 264);
}

TEST_F(DatabaseRecordTest, ADatabaseWithSavedFieldsSavesOnlyTheShortForm) {
  Database* database = nullptr;
  const Bytes records = ovqtest::sectionBytes(ovqtest::sampleSection(), 'S');
  ASSERT_EQ(loadDatabase(database, records.data(), static_cast<uint16_t>(records.size()), 1, "C:\\DICT\\"), 0);
  section::SavedFieldValues field;
  field.fullName = "orders.id";
  field.tableId = 3;
  field.fieldId = 4;
  field.valueType = 4;
  field.length = 4;
  ASSERT_EQ(database->addSavedField(new SavedFieldDescription(field)), 1);
  database->setName("C:\\DICT\\SALES.DCT");
  const Bytes bytes = saved(database);
  Bytes expected = sectionRecord(0x2000, {1, 0, 1, 0, 0, 0, 'S'});
  Bytes dictionary(166, 0);
  std::memcpy(dictionary.data(), "C:\\DICT\\SALES.DCT", 17);
  std::memcpy(dictionary.data() + 80, "SALES.DCT", 9);
  dictionary[164] = 1;
  ovqtest::appendBytes(expected, sectionRecord(0x201D, dictionary));
  ovqtest::appendBytes(expected, ovqtest::sectionText(0x2025, "orders.id"));
  ovqtest::appendBytes(expected, sectionRecord(0x2026, {3, 0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 0, 0, 0, 0, 0}));
  ovqtest::appendBytes(expected, ovqtest::sectionText(0x2027, ""));
  EXPECT_EQ(bytes, expected);
  closeDatabase(database);

  // Read back, the description's field information names its table and field.
  ASSERT_EQ(loadDatabase(database, bytes.data(), static_cast<uint16_t>(bytes.size()), 1, "C:\\DICT\\"), 0);
  ASSERT_EQ(database->getSavedFieldCount(), 1);
  const DefinitionHandle info = database->findSavedFieldInfo("orders.id");
  ASSERT_NE(info, kNullDefinition);
  EXPECT_EQ(database->findSavedFieldByRef(info), database->getSavedField(0));
  EXPECT_EQ(database->findSavedFieldInfo("orders.ID"), kNullDefinition);
  EXPECT_EQ(saved(database), bytes);
  closeDatabase(database);
}

TEST_F(DatabaseRecordTest, DataThatIsNoSectionIsRefused) {
  const Bytes cases[] = {
      {},                                                      // nothing
      Bytes(8, 0),                                             // padding only
      sectionRecord(0x2001, {1}),                              // not starting with a header
      sectionRecord(0x2000, {1}) + sectionRecord(0x1002, {}),  // a header too short
      Bytes{0x00, 0x20, 7, 0, 0, 0, 1},                        // cut in the header
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Bytes data = cases[i];
    Database* database = reinterpret_cast<Database*>(1);
    EXPECT_EQ(loadDatabase(database, data.data(), static_cast<uint16_t>(data.size()), 1, ""), 264) << i;
    EXPECT_EQ(database, nullptr) << i;
  }
  EXPECT_EQ(getOpenedDatabaseCount(), 0);
}

// A dictionary that describes single files from its version 1.4 on.
TEST_F(DatabaseRecordTest, ADictionaryTableWithoutFieldsInUseIsStoredByItsDictionaryAlone) {
  ovqtest::SectionSample sample = ovqtest::sampleSection();
  sample.links.clear();
  const Bytes records = ovqtest::sectionBytes(sample, 'S');
  Database* database = nullptr;
  ASSERT_EQ(loadDatabase(database, records.data(), static_cast<uint16_t>(records.size()), 1, ""), 0);
  PhysDictFunctions dictionary;
  dictionary.minorVersion = 4;
  TableDefinition* orders = nullptr;
  ASSERT_EQ(lockTableDefinition(database->dictionary()->tables, orders), 0);
  orders->dictionaryDriver = &dictionary;

  ovqtest::SectionSample stored = sample;
  stored.tables[0].name.clear();
  stored.tables[0].fields.clear();
  stored.tables[0].indexes.clear();
  EXPECT_EQ(saved(database), ovqtest::sectionBytes(stored, 'S'));
  EXPECT_EQ(textOf(orders->name), "orders.dbf");  // the record in memory stays as it was

  // With one of its fields in use it is stored whole.
  DefinitionHandle field = kNullDefinition, node = kNullDefinition;
  ASSERT_EQ(getTableField(database->dictionary()->tables, 0, field), 0);
  ASSERT_EQ(appendFieldNode(database->fieldNodes, field, node), 0);
  EXPECT_EQ(saved(database), records);
  closeDatabase(database);
}

// A view that has kept only placeholders of some fields.
struct PlaceholderView : DictView {
  bool isPlaceholderField(const DatabaseField* field) const override { return field == gone; }
  const DatabaseField* gone = nullptr;
};

struct Notification {
  uint32_t context;
  FieldRef* reference;
  bool withOld, withNew;
};
std::vector<Notification> g_notifications;
void recordNotification(uint32_t context, FieldRef* reference, const uint8_t* oldInfo, const uint8_t* newInfo) {
  g_notifications.push_back({context, reference, oldInfo != nullptr, newInfo != nullptr});
}

TEST_F(DatabaseRecordTest, FieldsTheViewNoLongerHasAreReportedThroughTheCallback) {
  g_notifications.clear();
  EXPECT_EQ(setFieldNotifyCallback(nullptr, 1, recordNotification), 264);
  EXPECT_EQ(notifyFieldRefs(nullptr), 264);

  Database database;
  TableField kept(1, kNullDefinition), gone(2, kNullDefinition);
  FieldRef* keptRef = database.findOrAddRecordFieldRef(&kept, true);
  FieldRef* goneRef = database.findOrAddRecordFieldRef(&gone, true);
  ASSERT_TRUE(keptRef && goneRef);
  ASSERT_EQ(setFieldNotifyCallback(&database, 0x5150, recordNotification), 0);
  // Read through drivers, the database has nothing to report.
  EXPECT_EQ(notifyFieldRefs(&database), 0);
  EXPECT_TRUE(g_notifications.empty());

  PlaceholderView view;
  view.gone = &gone;
  database.attachSource(&view, 7);
  EXPECT_EQ(notifyFieldRefs(&database), 0);
  ASSERT_EQ(g_notifications.size(), 1u);
  EXPECT_EQ(g_notifications[0].context, 0x5150u);
  EXPECT_EQ(g_notifications[0].reference, goneRef);
  EXPECT_FALSE(g_notifications[0].withOld || g_notifications[0].withNew);
  database.attachSource(nullptr, 0);
}

// Both fields are gone; the callback for the first releases the second,
// which the walk must then pass over instead of reading it after its free.
struct TwoGoneView : DictView {
  bool isPlaceholderField(const DatabaseField*) const override { return true; }
};
Database* g_releasing = nullptr;
FieldRef* g_victim = nullptr;
void releaseVictim(uint32_t context, FieldRef* reference, const uint8_t* oldInfo, const uint8_t* newInfo) {
  recordNotification(context, reference, oldInfo, newInfo);
  if (g_victim && reference != g_victim) g_releasing->releaseFieldRef(g_victim);
}

TEST_F(DatabaseRecordTest, AReferenceTheCallbackReleasesIsNotReported) {
  g_notifications.clear();
  Database database;
  TableField first(1, kNullDefinition), second(2, kNullDefinition);
  FieldRef* firstRef = database.findOrAddRecordFieldRef(&first, true);
  g_victim = database.findOrAddRecordFieldRef(&second, true);
  ASSERT_TRUE(firstRef && g_victim);
  g_releasing = &database;
  ASSERT_EQ(setFieldNotifyCallback(&database, 1, releaseVictim), 0);
  TwoGoneView view;
  database.attachSource(&view, 7);
  EXPECT_EQ(notifyFieldRefs(&database), 0);
  ASSERT_EQ(g_notifications.size(), 1u);
  EXPECT_EQ(g_notifications[0].reference, firstRef);
  EXPECT_EQ(database.fieldRefCount(), 1u);
  database.attachSource(nullptr, 0);
  g_releasing = nullptr;
}

TEST_F(DatabaseRecordTest, ClosingADatabaseClosesTheSessionsNoOpenDatabaseUses) {
  const Bytes records = ovqtest::sectionBytes(ovqtest::sampleSection(), 'S');
  Database* database = nullptr;
  // Without a session layer there are no sessions to close.
  ASSERT_EQ(loadDatabase(database, records.data(), static_cast<uint16_t>(records.size()), 1, ""), 0);
  EXPECT_EQ(closeDatabase(database), 0);

  ovqtest::FakeServerServices sessions;
  sessions.cleanUpStatus = 269;
  setTableServerServices(&sessions);
  ASSERT_EQ(loadDatabase(database, records.data(), static_cast<uint16_t>(records.size()), 1, ""), 0);
  // A session that cannot be closed does not make the close fail.
  EXPECT_EQ(closeDatabase(database), 0);
  EXPECT_EQ(closeDatabase(database), 264);
  setTableServerServices(nullptr);
  // The closed database is no longer among the open ones then.
  EXPECT_EQ(sessions.openWhenCleaned, (std::vector<uint16_t>{0}));
  EXPECT_EQ(sessions.keptToo, (std::vector<bool>{false}));
}

}  // namespace

/*
 * Exercises compound file storages on real files: the tests write streams and nested storages
 * through reference-counted interfaces, then look at what reached the disk. Two readers judge the
 * result, the same library reopening the file and a Python script whose printed listing is parsed
 * into a map. The moment of release matters throughout, because a direct-mode root writes its file
 * at the last release while a transacted one drops whatever was not committed. Inner scopes and
 * reset calls are therefore part of the sequence under test, not just tidying.
 */
#include "platform/ole/storage_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/system.h"
#include "platform/ole/compound_file_format.h"
#include "platform/ole/element.h"
#include "tests/platform/ole/compound_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using namespace plat::ole;
namespace fs = std::filesystem;

// With kStgmTransacted, changes stay out of the file until commit; the direct mode below has no
// such step and writes at the last release.
constexpr Mode kCreateTransacted = kStgmTransacted | kStgmReadWrite | kStgmShareExclusive | kStgmCreate;
constexpr Mode kCreateDirect = kStgmReadWrite | kStgmShareExclusive | kStgmCreate;
// Used for elements inside a storage. Without kStgmCreate, creating a name that is already there
// fails with kStgFileAlreadyExists.
constexpr Mode kChild = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr Mode kOpenRead = kStgmRead | kStgmShareDenyWrite;
constexpr Mode kOpenReadWrite = kStgmReadWrite | kStgmShareExclusive;

// Holds one reference and releases it.
template <typename T>
class Ref {
 public:
  Ref() = default;
  // A copy would release the same reference a second time, so copying is ruled out.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }
  // Gives up the held reference before lending the slot, so one Ref can serve several opens in a
  // row. The release happens while the arguments are evaluated, before the called function runs;
  // for a direct-mode root that already writes its file.
  T** out() {
    reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  // Lends the pointer without adding a reference; it must not be used after the Ref is reset or
  // destroyed.
  T* get() const { return p_; }
  // Does nothing when empty, so the destructor may follow an explicit reset.
  void reset() {
    if (p_) p_->release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// Creates the stream, writes all bytes and returns the first failing status. The stream reference
// ends with the function, so callers can open the name again at once. An empty string still
// creates the stream, as zero bytes written equals the size asked for.
HResult writeStream(Storage* storage, const char* name, const std::string& bytes) {
  Ref<Stream> stream;
  HResult result = storage->createStream(name, kChild, stream.out());
  if (failed(result)) return result;
  uint32_t written = 0;
  result = stream->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
  // A write that reports success but stores too little becomes kFail: 5 of 11 bytes with kOk gives
  // kFail, while a failing status passes through unchanged.
  return failed(result) || written == bytes.size() ? result : kFail;
}

// The whole stream, or "<missing>" when it cannot be opened.
std::string readStream(Storage* storage, const char* name) {
  Ref<Stream> stream;
  // Every open failure gives the same text, so a test that must tell the reasons apart has to call
  // openStream itself.
  if (failed(storage->openStream(name, kStgmRead | kStgmShareExclusive, stream.out()))) return "<missing>";
  StatInfo info;
  EXPECT_EQ(stream->stat(&info, kStatFlagNoName), kOk);
  // The buffer takes its length from stat, so the read below asks for exactly the whole stream.
  // For an empty stream that is a read of zero bytes, which must also return kOk.
  std::string bytes(info.size, '\0');
  uint32_t got = 0;
  EXPECT_EQ(stream->read(bytes.data(), static_cast<uint32_t>(bytes.size()), &got), kOk);
  EXPECT_EQ(got, bytes.size());
  return bytes;
}

// Writes two lower-case digits for each byte, high half first: 0x4f gives 4 and 15, so "4f".
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out(2 * bytes.size(), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Plain char may be signed; without the cast a byte such as 0xe1 could become a negative index
    // into digits.
    auto c = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = digits[c >> 4];
    out[2 * i + 1] = digits[c & 15];
  }
  return out;
}

// What olefile makes of a file: path -> "storage" or "<size> <hex>".
struct OlefileListing {
  // Stays -1 when the script could not be started or did not exit normally, so a check for 0
  // covers those cases too.
  int status = -1;
  std::map<std::string, std::string> elements;
  // The unparsed output, kept for the failure messages.
  std::string raw;
};

// Runs the script that lies beside this source file, so the source tree must be present when the
// test runs. Both paths are put in single quotes for the shell and must not contain one
// themselves.
OlefileListing listWithOlefile(const std::string& path) {
  std::string script = (fs::path(__FILE__).parent_path() / "dump_compound_file.py").string();
  // Error output is merged into the pipe, so a Python traceback ends up in raw and shows in the
  // failed assertion.
  std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
  OlefileListing listing;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return listing;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) listing.raw.append(buffer, n);
  // pclose returns a wait status, not the exit code; the code has to be unpacked from it, and a
  // child ended by a signal has none.
  int status = pclose(pipe);
  listing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Lines of "kind name [size hex]", split at the spaces.
  size_t at = 0;
  // A last line without a newline is still parsed, because the end of the text then serves as its
  // end.
  while (at < listing.raw.size()) {
    size_t end = listing.raw.find('\n', at);
    if (end == std::string::npos) end = listing.raw.size();
    std::string_view line(listing.raw.data() + at, end - at);
    at = end + 1;
    // For "stream Tail 4 7461696c" the first space is at 6 and the second at 11, giving kind
    // "stream", name "Tail" and value "4 7461696c". Names must hold no space, or they would be cut
    // at it.
    size_t first = line.find(' ');
    if (first == std::string_view::npos) continue;
    size_t second = line.find(' ', first + 1);
    std::string kind(line.substr(0, first));
    // A storage line has no second space, so its name runs to the end of the line.
    std::string name(line.substr(first + 1, second == std::string_view::npos ? line.npos : second - first - 1));
    if (kind == "storage") listing.elements[name] = "storage";
    if (kind == "stream" && second != std::string_view::npos) listing.elements[name] = std::string(line.substr(second + 1));
  }
  return listing;
}

// Builds the value in the form the parser stores, so both sides compare as plain strings. Empty
// content gives "0 " with the trailing space, which the script has to print as well.
std::string asListed(const std::string& bytes) { return std::to_string(bytes.size()) + " " + hex(bytes); }

class StorageFile : public ovqtest::TempPlatform {
 protected:
  std::string path(const std::string& name) { return root() + "/" + name; }
};

// A tree with nested storages, streams on both sides of the mini-stream
// cutoff and an empty one, written through the interfaces.
struct SampleTree {
  std::string small = olefixture::sampleBytes(100, 1);
  // 4095 and 4096 bytes sit on the two sides of the cutoff: the first still goes into the mini
  // stream, the second already uses regular sectors.
  std::string justBelow = olefixture::sampleBytes(4095, 2);
  std::string atCutoff = olefixture::sampleBytes(4096, 3);
  // Takes 137 sectors of 512 bytes, more than the 128 that one FAT sector covers, so the chain
  // runs across two FAT sectors.
  std::string big = olefixture::sampleBytes(70000, 4);
  std::string inner = olefixture::sampleBytes(5000, 5);

  // A failed ASSERT leaves this function but not the calling test, which goes on with a partial
  // tree. A transacted root must still be committed by the caller.
  void write(Storage* root) const {
    ASSERT_EQ(writeStream(root, "CONTENTS", small), kOk);
    ASSERT_EQ(writeStream(root, "Below", justBelow), kOk);
    ASSERT_EQ(writeStream(root, "AtCutoff", atCutoff), kOk);
    ASSERT_EQ(writeStream(root, "Empty", ""), kOk);
    for (const char* name : {"Object1", "Object2", "Object3"}) {
      // Declared inside the loop so that each sub-storage is released before the next step;
      // Object2 is opened again below in exclusive mode.
      Ref<Storage> sub;
      ASSERT_EQ(root->createStorage(name, kChild, sub.out()), kOk);
      // The escape ends before the O, which is no hex digit, so the name is byte 1 followed by
      // "Ole". A name going on with a letter from A to F would need a split literal.
      ASSERT_EQ(writeStream(sub.get(), "\x01Ole", small), kOk);
    }
    Ref<Storage> object2, deeper;
    // The lower-case name must find "Object2", since lookup ignores case; check does the same with
    // "contents".
    ASSERT_EQ(root->openStorage("object2", kStgmReadWrite | kStgmShareExclusive, object2.out()), kOk);
    ASSERT_EQ(object2->createStorage("Deeper", kChild, deeper.out()), kOk);
    ASSERT_EQ(writeStream(deeper.get(), "Big", big), kOk);
    ASSERT_EQ(writeStream(deeper.get(), "Inner", inner), kOk);
  }

  // Works on a root opened for reading, and asks for the nested storages read-only too.
  void check(Storage* root) const {
    EXPECT_EQ(readStream(root, "contents"), small);
    EXPECT_EQ(readStream(root, "Below"), justBelow);
    EXPECT_EQ(readStream(root, "AtCutoff"), atCutoff);
    EXPECT_EQ(readStream(root, "Empty"), "");
    Ref<Storage> object2, deeper;
    ASSERT_EQ(root->openStorage("Object2", kOpenRead, object2.out()), kOk);
    EXPECT_EQ(readStream(object2.get(), "\x01Ole"), small);
    ASSERT_EQ(object2->openStorage("Deeper", kOpenRead, deeper.out()), kOk);
    EXPECT_EQ(readStream(deeper.get(), "Big"), big);
    EXPECT_EQ(readStream(deeper.get(), "Inner"), inner);
  }
};

TEST_F(StorageFile, TreeRoundTripsAndOlefileReadsIt) {
  SampleTree tree;
  {
    Ref<Storage> root;
    ASSERT_EQ(stgCreateDocfile(path("report.rpt").c_str(), kCreateTransacted, root.out()), kOk);
    tree.write(root.get());
    // Without this commit the release at the end of the block would drop the whole tree. The block
    // also ends the exclusive hold before the file is opened again.
    ASSERT_EQ(root->commit(kStgcDefault), kOk);
  }
  Ref<Storage> root;
  ASSERT_EQ(stgOpenStorage(path("report.rpt").c_str(), kOpenRead, root.out()), kOk);
  tree.check(root.get());
  std::vector<StatInfo> elements;
  ASSERT_EQ(root->enumElements(&elements), kOk);
  std::vector<std::string> names;
  for (const auto& e : elements) names.push_back(e.name + (e.type == ElementType::Storage ? "/" : ""));
  // Elements come in directory order, shorter names first and then by letters: the names of 5
  // characters, those of 7, then those of 8. Order of creation plays no part.
  EXPECT_EQ(names, (std::vector<std::string>{"Below", "Empty", "Object1/", "Object2/", "Object3/", "AtCutoff",
                                             "CONTENTS"}));

  OlefileListing listing = listWithOlefile(path("report.rpt"));
  ASSERT_EQ(listing.status, 0) << listing.raw;
  // The complete map is compared, so an element too many fails the test just as a missing one
  // does.
  std::map<std::string, std::string> expected = {
      {"CONTENTS", asListed(tree.small)},
      {"Below", asListed(tree.justBelow)},
      {"AtCutoff", asListed(tree.atCutoff)},
      {"Empty", asListed("")},
      {"Object1", "storage"},
      {"Object1/\x01Ole", asListed(tree.small)},
      {"Object2", "storage"},
      {"Object2/\x01Ole", asListed(tree.small)},
      {"Object2/Deeper", "storage"},
      {"Object2/Deeper/Big", asListed(tree.big)},
      {"Object2/Deeper/Inner", asListed(tree.inner)},
      {"Object3", "storage"},
      {"Object3/\x01Ole", asListed(tree.small)},
  };
  EXPECT_EQ(listing.elements, expected);
}

// 109 FAT sectors cover 109 * 128 sectors of 512 bytes; a bigger stream
// needs DIFAT sectors.
TEST_F(StorageFile, StreamBeyondHeaderFatNeedsDifatAndStillReads) {
  // 7,443,424 bytes fill 14,538 sectors, which need at least 114 FAT sectors, five more than the
  // header can list.
  const std::string big = olefixture::sampleBytes(109 * 128 * 512 + 300000, 9);
  {
    Ref<Storage> root;
    ASSERT_EQ(stgCreateDocfile(path("big.rpt").c_str(), kCreateDirect, root.out()), kOk);
    ASSERT_EQ(writeStream(root.get(), "Huge", big), kOk);
    ASSERT_EQ(writeStream(root.get(), "Tail", "tail"), kOk);
  }  // direct mode: written at the last release
  std::string file = readFile(path("big.rpt"));
  // The copy of the header below reads 512 bytes from the string, so a shorter file has to stop
  // the test here.
  ASSERT_GE(file.size(), 512u);
  std::vector<uint8_t> header(file.begin(), file.begin() + 512);
  EXPECT_GT(olefixture::get32(header, plat::ole::cfb::kHdrFatSectorCount), 109u);
  EXPECT_GE(olefixture::get32(header, plat::ole::cfb::kHdrDifatSectorCount), 1u);

  Ref<Storage> root;
  ASSERT_EQ(stgOpenStorage(path("big.rpt").c_str(), kOpenRead, root.out()), kOk);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of content on a mismatch;
  // the cut to 2000 characters below has the same reason.
  EXPECT_TRUE(readStream(root.get(), "Huge") == big);
  EXPECT_EQ(readStream(root.get(), "Tail"), "tail");

  OlefileListing listing = listWithOlefile(path("big.rpt"));
  ASSERT_EQ(listing.status, 0) << listing.raw.substr(0, 2000);
  // Has to come before the lookups, since operator[] on the map adds a missing name.
  ASSERT_EQ(listing.elements.size(), 2u);
  EXPECT_TRUE(listing.elements["Huge"] == asListed(big));
  EXPECT_EQ(listing.elements["Tail"], asListed("tail"));
}

TEST_F(StorageFile, TransactedChangesLiveOnlyUntilCommit) {
  std::string file = path("t.rpt");
  {
    Ref<Storage> root;
    ASSERT_EQ(stgCreateDocfile(file.c_str(), kCreateTransacted, root.out()), kOk);
    // Released without a commit: the file must remain a valid compound file, but without this
    // stream.
    ASSERT_EQ(writeStream(root.get(), "Lost", "never committed"), kOk);
  }
  {
    Ref<Storage> root;
    ASSERT_EQ(stgOpenStorage(file.c_str(), kOpenRead, root.out()), kOk) << "created file is a compound file";
    EXPECT_EQ(readStream(root.get(), "Lost"), "<missing>");
  }
  {
    Ref<Storage> root;
    ASSERT_EQ(stgOpenStorage(file.c_str(), kStgmTransacted | kOpenReadWrite, root.out()), kOk);
    ASSERT_EQ(writeStream(root.get(), "Kept", "committed"), kOk);
    ASSERT_EQ(root->commit(kStgcDefault), kOk);
    // Lies after the commit, so the revert below takes it away and leaves "Kept" as committed.
    ASSERT_EQ(writeStream(root.get(), "Reverted", "x"), kOk);
    // Opened before the revert to show what becomes of streams still held: the revert cuts them
    // off, while the root itself goes on working.
    Ref<Stream> open;
    ASSERT_EQ(root->openStream("Kept", kOpenReadWrite, open.out()), kOk);
    ASSERT_EQ(root->revert(), kOk);
    EXPECT_EQ(open->write("y", 1, nullptr), kStgReverted);
    EXPECT_EQ(readStream(root.get(), "Reverted"), "<missing>");
    // Opens the stream anew although the cut-off reference is still held.
    EXPECT_EQ(readStream(root.get(), "Kept"), "committed");
    ASSERT_EQ(writeStream(root.get(), "Discarded", "on release"), kOk);
  }
  Ref<Storage> root;
  ASSERT_EQ(stgOpenStorage(file.c_str(), kOpenRead, root.out()), kOk);
  EXPECT_EQ(readStream(root.get(), "Kept"), "committed");
  EXPECT_EQ(readStream(root.get(), "Discarded"), "<missing>");
}

// The commit of a transacted child reaches its parent, and the direct-mode root then carries it to
// the file at release. "A" is written before the commit and survives; "B" comes after it and is
// lost.
TEST_F(StorageFile, TransactedSubStorageCommitsIntoItsParent) {
  std::string file = path("sub.rpt");
  Ref<Storage> root, sub;
  ASSERT_EQ(stgCreateDocfile(file.c_str(), kCreateDirect, root.out()), kOk);
  ASSERT_EQ(root->createStorage("Obj", kChild | kStgmTransacted, sub.out()), kOk);
  ASSERT_EQ(writeStream(sub.get(), "A", "first"), kOk);
  ASSERT_EQ(sub->commit(kStgcDefault), kOk);
  ASSERT_EQ(writeStream(sub.get(), "B", "dropped"), kOk);
  // The child goes first, because releasing the root reverts elements that are still open.
  sub.reset();
  root.reset();
  ASSERT_EQ(stgOpenStorage(file.c_str(), kOpenRead, root.out()), kOk);
  ASSERT_EQ(root->openStorage("Obj", kOpenRead, sub.out()), kOk);
  EXPECT_EQ(readStream(sub.get(), "A"), "first");
  EXPECT_EQ(readStream(sub.get(), "B"), "<missing>");
}

TEST_F(StorageFile, StreamsReadWriteSeekAndResize) {
  Ref<Storage> root;
  Ref<Stream> s;
  // A null name makes a temporary file, here one that is deleted on release.
  ASSERT_EQ(stgCreateDocfile(nullptr, kCreateTransacted | kStgmDeleteOnRelease, root.out()), kOk);
  ASSERT_EQ(root->createStream("S", kChild, s.out()), kOk);
  ASSERT_EQ(s->write("hello world", 11, nullptr), kOk);
  uint64_t pos = 0;
  // Five back from the end of 11 bytes is position 6, the start of "world".
  ASSERT_EQ(s->seek(-5, kSeekEnd, &pos), kOk);
  EXPECT_EQ(pos, 6u);
  char buf[16] = {};
  uint32_t got = 0;
  // Asks for 16 bytes where 5 are left: a short read is still kOk, and the count tells how much
  // arrived.
  ASSERT_EQ(s->read(buf, sizeof buf, &got), kOk);
  EXPECT_EQ(std::string(buf, got), "world");
  // A position before the start and an unknown origin are both refused with the same status.
  EXPECT_EQ(s->seek(-1, kSeekSet, &pos), kStgInvalidFunction);
  EXPECT_EQ(s->seek(0, 7, &pos), kStgInvalidFunction);
  // Writing past the end fills the gap with zeros.
  ASSERT_EQ(s->seek(14, kSeekSet, nullptr), kOk);
  // The text ends at 11, so bytes 11 to 13 become zeros and "!" lands at 14, making 15 bytes.
  // setSize(16) then adds one more zero.
  ASSERT_EQ(s->write("!", 1, nullptr), kOk);
  ASSERT_EQ(s->setSize(16), kOk);
  // The length is given because the literal holds zeros. The stream is opened a second time while
  // s is still held, and the new reader sees its writes.
  EXPECT_EQ(readStream(root.get(), "S"), std::string("hello world\0\0\0!\0", 16));
  EXPECT_EQ(s->setSize(kMaxStreamSize + 1), kStgMediumFull);
}

TEST_F(StorageFile, TemporaryFileIsRemovedOnRelease) {
  Ref<Storage> root;
  ASSERT_EQ(stgCreateDocfile(nullptr, 0x04010012, root.out()), kOk);
  StatInfo info;
  // stat is the way to learn the path, as no name was passed in; info keeps it after the root is
  // gone.
  ASSERT_EQ(root->stat(&info, kStatFlagDefault), kOk);
  EXPECT_EQ(fs::path(info.name).parent_path(), fs::path(plat::tempDirectory()));
  EXPECT_TRUE(fs::exists(info.name));
  root.reset();
  EXPECT_FALSE(fs::exists(info.name));
}

TEST_F(StorageFile, ConvertKeepsThePlainFileInContents) {
  const std::string plain = "plain report bytes\x00\x01" + olefixture::sampleBytes(6000, 7);
  std::string file = writeFile("plain.rpt", plain);
  Ref<Storage> root;
  // Opening a plain file is refused with this status, which tells it apart from a missing one; the
  // caller can then convert it through stgCreateDocfile.
  EXPECT_EQ(stgOpenStorage(file.c_str(), 0x20, root.out()), kStgFileAlreadyExists);
  // A refused open must leave the caller's pointer null.
  EXPECT_EQ(root.get(), nullptr);

  // Read-only conversion: the storage holds the old bytes, the file stays.
  ASSERT_EQ(stgCreateDocfile(file.c_str(), 0x00020020, root.out()), kStgConverted);
  // kStgConverted counts as success, so the storage is usable at once, with the old bytes as its
  // one stream.
  EXPECT_EQ(readStream(root.get(), "CONTENTS"), plain);
  EXPECT_EQ(writeStream(root.get(), "X", "x"), kStgAccessDenied);
  root.reset();
  EXPECT_TRUE(readFile(file) == plain);

  // With write access the file itself becomes the compound file.
  ASSERT_EQ(stgCreateDocfile(file.c_str(), kStgmConvert | kOpenReadWrite, root.out()), kStgConverted);
  // In direct mode this release writes the compound file that the listing reads.
  root.reset();
  OlefileListing listing = listWithOlefile(file);
  ASSERT_EQ(listing.status, 0) << listing.raw;
  EXPECT_EQ(listing.elements, (std::map<std::string, std::string>{{"CONTENTS", asListed(plain)}}));

  // A transacted conversion leaves the plain file until the commit.
  std::string other = writeFile("other.rpt", "old");
  ASSERT_EQ(stgCreateDocfile(other.c_str(), kStgmConvert | kStgmTransacted | kOpenReadWrite, root.out()),
            kStgConverted);
  // Read around the library while the storage is still open, to show that the disk is untouched
  // before the commit.
  EXPECT_EQ(readFile(other), "old");
  ASSERT_EQ(root->commit(kStgcDefault), kOk);
  root.reset();
  ASSERT_EQ(stgOpenStorage(other.c_str(), kOpenRead, root.out()), kOk);
  EXPECT_EQ(readStream(root.get(), "CONTENTS"), "old");
}

TEST_F(StorageFile, RefusalsCarryTheirStatus) {
  // An empty compound file shared by both tables below.
  std::string existing = path("exists.rpt");
  {
    Ref<Storage> root;
    ASSERT_EQ(stgCreateDocfile(existing.c_str(), kCreateDirect, root.out()), kOk);
  }
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; what they need from the fixture
    // comes in as parameters.
    HResult (*call)(const std::string& dir, const std::string& existing);
    HResult expected;
  };
  const Case cases[] = {
      {"open a missing file",
       [](const std::string& d, const std::string&) {
         Ref<Storage> s;
         return stgOpenStorage((d + "/none.rpt").c_str(), 0x20, s.out());
       },
       kStgFileNotFound},
      {"open in a missing folder",
       [](const std::string& d, const std::string&) {
         Ref<Storage> s;
         return stgOpenStorage((d + "/nodir/x.rpt").c_str(), 0x20, s.out());
       },
       kStgPathNotFound},
      {"create over an existing file without create",
       [](const std::string&, const std::string& e) {
         Ref<Storage> s;
         return stgCreateDocfile(e.c_str(), kStgmReadWrite | kStgmShareExclusive, s.out());
       },
       kStgFileAlreadyExists},
      {"create read-only",
       [](const std::string& d, const std::string&) {
         Ref<Storage> s;
         return stgCreateDocfile((d + "/ro.rpt").c_str(), kStgmCreate | kStgmRead, s.out());
       },
       kStgInvalidFlag},
      {"unknown access bits",
       [](const std::string&, const std::string& e) {
         Ref<Storage> s;
         return stgOpenStorage(e.c_str(), 0x3, s.out());
       },
       kStgInvalidFlag},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(root(), existing), c.expected) << c.what;

  struct InStorage {
    const char* what;
    HResult (*call)(Storage* storage);
    HResult expected;
  };
  // The alphabet and six digits make 32 characters, one more than the 31 an element name may have.
  const InStorage inStorage[] = {
      {"name with a backslash", [](Storage* s) { return writeStream(s, "a\\b", "x"); }, kStgInvalidName},
      {"name of 32 characters", [](Storage* s) { return writeStream(s, "abcdefghijklmnopqrstuvwxyz012345", "x"); },
       kStgInvalidName},
      {"second element of a name differing in case",
       [](Storage* s) {
         Ref<Storage> sub;
         s->createStorage("Twice", kChild, sub.out());
         // No kStgmCreate here, otherwise the existing storage would be replaced instead of
         // refused. sub.out() has already released the first one by then, so the refusal comes
         // from the name and not from an open reference.
         return s->createStorage("twice", kStgmReadWrite | kStgmShareExclusive, sub.out());
       },
       kStgFileAlreadyExists},
      {"open a storage as a stream",
       [](Storage* s) {
         Ref<Storage> sub;
         Ref<Stream> stream;
         s->createStorage("Obj", kChild, sub.out());
         return s->openStream("Obj", kOpenRead, stream.out());
       },
       kStgFileNotFound},
      {"destroy a missing element", [](Storage* s) { return s->destroyElement("Nothing"); }, kStgFileNotFound},
  };
  // The file is opened in direct mode for each row, so elements made by one row stay for the next.
  // New rows need names of their own.
  for (const InStorage& c : inStorage) {
    Ref<Storage> storage;
    ASSERT_EQ(stgOpenStorage(existing.c_str(), kOpenReadWrite, storage.out()), kOk);
    EXPECT_EQ(c.call(storage.get()), c.expected) << c.what;
  }
  Ref<Storage> readOnly;
  ASSERT_EQ(stgOpenStorage(existing.c_str(), kOpenRead, readOnly.out()), kOk);
  EXPECT_EQ(writeStream(readOnly.get(), "X", "x"), kStgAccessDenied);
  // "X" does not exist, yet the answer is access denied: the right to write is checked before the
  // name is looked up.
  EXPECT_EQ(readOnly->destroyElement("X"), kStgAccessDenied);
}

TEST_F(StorageFile, DestroyedAndReleasedElementsAreReverted) {
  Ref<Storage> root, sub;
  Ref<Stream> inSub, inRoot;
  ASSERT_EQ(stgCreateDocfile(path("r.rpt").c_str(), kCreateDirect, root.out()), kOk);
  ASSERT_EQ(root->createStorage("Obj", kChild, sub.out()), kOk);
  ASSERT_EQ(sub->createStream("S", kChild, inSub.out()), kOk);
  ASSERT_EQ(root->createStream("T", kChild, inRoot.out()), kOk);
  // Destroying the storage succeeds while sub and inSub still hold references; these stay valid
  // objects that answer kStgReverted.
  ASSERT_EQ(root->destroyElement("obj"), kOk);
  EXPECT_EQ(inSub->write("x", 1, nullptr), kStgReverted);
  // The null pointer is reported first, even though the storage is already reverted.
  EXPECT_EQ(sub->createStream("U", kChild, nullptr), kStgInvalidPointer);
  Ref<Stream> u;
  EXPECT_EQ(sub->createStream("U", kChild, u.out()), kStgReverted);
  // The stream has its own reference, but that does not keep the root alive for it.
  root.reset();
  EXPECT_EQ(inRoot->write("x", 1, nullptr), kStgReverted);
}

}  // namespace

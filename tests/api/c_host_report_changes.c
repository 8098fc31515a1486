/* A host written in C against ovqlpe.h alone: it opens the report named on
 * its command line (the job tests' sales report), changes it through the
 * exported functions and reads back what can be read back. Each check that
 * fails prints its line; the exit status is the number of failures. */
#include <stdio.h>
#include <string.h>

#include "ovqlpe.h"

static int failures = 0;

/* fontconfig loses a few bytes once per process while it reads its
 * configuration; the sanitizer builds' leak check is told so. */
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) { return "leak:libfontconfig.so\n"; }

/* The loop form makes the macro one statement that takes a semicolon, even under an if. The
   condition is evaluated once, so calls that change the job can stand inside it, and a failure
   does not stop the run. */
#define CHECK(condition)                                          \
  do {                                                            \
    if (!(condition)) {                                           \
      printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                 \
    }                                                             \
  } while (0)

/* The text of a handle, copied into the buffer; "" when it cannot be. */
static const char* handleText(uint32_t handle, int16_t length, char* buffer, int16_t size) {
  /* The length includes the terminator, so a text that exactly fills the buffer is still accepted. */
  if (length > size || !PEGetHandleString(handle, buffer, size)) buffer[0] = 0;
  return buffer;
}

/* The places are read after the call has filled them (the order in which
 * a call's arguments are evaluated is not fixed). */
static int textIs(int16_t got, const uint32_t* handle, const int16_t* length, const char* expected) {
  char buffer[256];
  /* After a refused call the handle and length say nothing about the text, so they are not used. */
  if (!got) return 0;
  /* Both the characters and the reported length must agree: "Sales" has to come with a length of
     6, its five letters and the terminator. */
  return strcmp(handleText(*handle, *length, buffer, sizeof buffer), expected) == 0 &&
         *length == (int16_t)(strlen(expected) + 1);
}

/* Each text is read before and after it is set, so the first read pins what the report holds and
   the second shows that the change took effect. */
static void titleAndFormulas(int16_t job) {
  uint32_t handle = 0;
  int16_t length = 0;
  CHECK(textIs(PEGetReportTitle(job, &handle, &length), &handle, &length, "Sales"));
  CHECK(PESetReportTitle(job, "Sales by city") == 1);
  CHECK(textIs(PEGetReportTitle(job, &handle, &length), &handle, &length, "Sales by city"));

  CHECK(textIs(PEGetSelectionFormula(job, &handle, &length), &handle, &length, "{@amount} > 10"));
  CHECK(PESetSelectionFormula(job, "{@amount} > 50") == 1);
  CHECK(textIs(PEGetSelectionFormula(job, &handle, &length), &handle, &length, "{@amount} > 50"));
  CHECK(textIs(PEGetGroupSelectionFormula(job, &handle, &length), &handle, &length, "{@flag}"));
  CHECK(PESetGroupSelectionFormula(job, "not {@flag}") == 1);
  CHECK(textIs(PEGetGroupSelectionFormula(job, &handle, &length), &handle, &length, "not {@flag}"));

  CHECK(textIs(PEGetFormula(job, "amount", &handle, &length), &handle, &length, "100"));
  CHECK(PESetFormula(job, "amount", "250 * 2") == 1);
  CHECK(textIs(PEGetFormula(job, "amount", &handle, &length), &handle, &length, "250 * 2"));
  /* A refused call is followed at once by PEGetErrorCode, with no other call on the job in
     between, so the code read belongs to that refusal. The later functions keep this order. */
  CHECK(PESetFormula(job, "absent", "1") == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_FORMULA_NAME);
}

/* The steps build on each other: every count and index depends on the fields added or deleted
   before it. */
static void sortFields(int16_t job) {
  uint32_t handle = 0;
  int16_t length = 0;
  int16_t direction = -1;
  CHECK(PEGetNSortFields(job) == 1);
  CHECK(textIs(PEGetNthSortField(job, 0, &handle, &length, &direction), &handle, &length, "{@city}"));
  CHECK(direction == PE_SF_ASCENDING);
  /* The report has one sort field, so index 1 is the first free place and the call appends. */
  CHECK(PESetNthSortField(job, 1, "{@when}", PE_SF_DESCENDING) == 1);
  CHECK(PEGetNSortFields(job) == 2);
  CHECK(textIs(PEGetNthSortField(job, 1, &handle, &length, &direction), &handle, &length, "{@when}"));
  CHECK(direction == PE_SF_DESCENDING);
  /* With two fields, index 2 would be the next free place; index 3 would leave a gap and is
     refused. */
  CHECK(PESetNthSortField(job, 3, "{@when}", 0) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_FIELD_NUMBER);
  CHECK(PESetNthSortField(job, 0, "{@when}", 2) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_SORT_DIRECTION);
  CHECK(PESetNthSortField(job, 0, "{@memo}", 0) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_FIELD_NAME);
  /* Two fields less one leaves one, which also shows that the three refused calls above added
     nothing. */
  CHECK(PEDeleteNthSortField(job, 0) == 1);
  CHECK(PEGetNSortFields(job) == 1);

  CHECK(PEGetNGroupSortFields(job) == 0);
  /* A group sort field has to be a summary: the bare formula is refused, while its sum over
     {@city} is taken below. */
  CHECK(PESetNthGroupSortField(job, 0, "{@amount}", 0) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_FIELD_NAME);
  CHECK(PESetNthGroupSortField(job, 0, "Sum ({@amount}, {@city})", PE_SF_DESCENDING) == 1);
  CHECK(PEGetNGroupSortFields(job) == 1);
  CHECK(textIs(PEGetNthGroupSortField(job, 0, &handle, &length, &direction), &handle, &length,
               "Sum ({@amount}, {@city})"));
  CHECK(direction == PE_SF_DESCENDING);
}

static void groupsAndSections(int16_t job) {
  PESectionOptions format = {PE_SIZEOF_SECTION_OPTIONS, 1, 1, -1, 0, 1, -1, -1};
  /* Section codes that each of the four formatting functions in the loop below must refuse. */
  static const int16_t refused[] = {1000, 8000};
  size_t i;

  CHECK(PESetGroupCondition(job, PE_SECT_GROUP_HEADER, "{@city}", PE_GC_NEXTISYES, PE_SF_ASCENDING) == 1);
  CHECK(PESetGroupCondition(job, PE_SECT_GROUP_FOOTER, "{@when}", PE_GC_QUARTERLY, PE_SF_DESCENDING) == 1);
  /* The field and section are acceptable here, so the refusal comes from the condition 8 alone.
     The next two refusals likewise hinge on the section and on the direction. */
  CHECK(PESetGroupCondition(job, PE_SECT_GROUP_HEADER, "{@when}", 8, 0) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_GROUP_CONDITION);
  CHECK(PESetGroupCondition(job, PE_SECT_DETAIL, "{@when}", 0, 0) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_GROUP_CONDITION_FIELD);
  CHECK(PESetGroupCondition(job, PE_SECT_GROUP_HEADER, "{@when}", 0, 3) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_SORT_DIRECTION);

  CHECK(PESetSectionFormat(job, PE_SECT_DETAIL, &format) == 1);
  /* The structure is used again below, so the call must have left its size as it was. */
  CHECK(format.StructSize == PE_SIZEOF_SECTION_OPTIONS);
  CHECK(PESetSectionFormat(job, PE_ALL_SECTIONS, &format) == 1);
  format.StructSize = 15;
  CHECK(PESetSectionFormat(job, PE_SECT_DETAIL, &format) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_STRUCTURE_SIZE);
  CHECK(PESetMinimumSectionHeight(job, PE_SECT_GRAND_TOTAL, 1440) == 1);
  /* A line number of -1 is accepted, whereas 5 is refused for the same section and heights. */
  CHECK(PESetLineHeight(job, PE_SECT_PAGE_HEADER, -1, 400, 300) == 1);
  CHECK(PESetLineHeight(job, PE_SECT_PAGE_HEADER, 5, 400, 300) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_LINE_NUMBER);
  CHECK(PESetFont(job, PE_ALL_SECTIONS, PE_FIELDS | PE_TEXT, "Times New Roman", 0x10, 2, 0, 12, 0, 1, 0, 400) == 1);
  /* The right size is put back so that the refusals in the loop come from the section code and not
     from the structure. */
  format.StructSize = PE_SIZEOF_SECTION_OPTIONS;
  for (i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    /* The && reads the error code only when the call was refused, and before the next function can
       replace it. */
    CHECK(PESetMinimumSectionHeight(job, refused[i], 100) == 0 && PEGetErrorCode(job) == PE_ERROR_INVALID_SECTION);
    CHECK(PESetSectionFormat(job, refused[i], &format) == 0 && PEGetErrorCode(job) == PE_ERROR_INVALID_SECTION);
    CHECK(PESetLineHeight(job, refused[i], -1, 100, 80) == 0 && PEGetErrorCode(job) == PE_ERROR_INVALID_SECTION);
    CHECK(PESetFont(job, refused[i], PE_TEXT, "Arial", 0, 0, 0, 10, 0, 0, 0, 400) == 0 &&
          PEGetErrorCode(job) == PE_ERROR_INVALID_SECTION);
  }
}

static void marginsDateAndOptions(int16_t job) {
  PEPrintOptions options = {PE_SIZEOF_PRINT_OPTIONS, 1, 3, 2, PE_COLLATED};
  CHECK(PESetMargins(job, 720, 720, PE_DEFAULT_PLACEMENT, 1080) == 1);
  CHECK(PESetPrintDate(job, 1995, 2, 28) == 1);
  /* The year and month are those just accepted, so only the day, which February never has, can be
     the cause. */
  CHECK(PESetPrintDate(job, 1995, 2, 30) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_DATE);
  CHECK(PESetNDetailCopies(job, 2) == 1);
  CHECK(PESetRefreshData(job, 1) == 1);
  CHECK(PESetPrintOptions(job, &options) == 1);
  options.StructSize = 9;
  CHECK(PESetPrintOptions(job, &options) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_STRUCTURE_SIZE);
}

static void statusAndStart(int16_t job) {
  PEJobInfo info;
  /* Zeroing first means the WholeReport of 1 checked below must have been written by the call. */
  memset(&info, 0, sizeof info);
  info.StructSize = PE_SIZEOF_JOB_INFO;
  CHECK(PEGetJobStatus(job, &info) == PE_JOB_NOT_STARTED);
  CHECK(info.StructSize == 22 && info.WholeReport == 1 && info.NPages == 0);
  /* The call writes back the size it worked with: 16 is accepted but comes back as 14. A size of 1
     is refused with -1, which is no job status. */
  info.StructSize = 16;
  CHECK(PEGetJobStatus(job, &info) == PE_JOB_NOT_STARTED && info.StructSize == 14);
  info.StructSize = 1;
  CHECK(PEGetJobStatus(job, &info) == -1);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_STRUCTURE_SIZE);

  CHECK(PEStartPrintJob(job, 1) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_NO_PRINT_DESTINATION);
  /* Starting without a destination is refused but does not use up the job, so a window can still
     be chosen and the start tried again. */
  CHECK(PEGetJobStatus(job, NULL) == PE_JOB_NOT_STARTED);
  CHECK(PEOutputToWindow(job, "Sales", 0, 0, 640, 480, PE_DEFAULT_WINDOW_STYLE, 0) == 1);
  /* The preview cannot be shown yet: the engine says so, and the job has
   * failed. */
  CHECK(PEStartPrintJob(job, 1) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_NOT_IMPLEMENTED);
  CHECK(PEGetJobStatus(job, NULL) == PE_JOB_FAILED);
  /* A failed job counts as finished, so a host that waits for the end does not wait forever. */
  CHECK(PEIsPrintJobFinished(job) == 1);
  CHECK(PEGetWindowHandle(job) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_NO_PRINT_WINDOW);
  CHECK(PEShowNextPage(job) == 0);
  CHECK(PECancelPrintJob(job) == 0);
}

int main(int argc, char** argv) {
  int16_t job;
  if (argc != 2) {
    printf("usage: c_host_report_changes REPORT\n");
    return 100;
  }
  CHECK(PEOpenEngine() == 1);
  job = PEOpenPrintJob(argv[1]);
  CHECK(job != 0);
  /* Without a job the steps below would only repeat the same failure, so they are skipped. */
  if (job != 0) {
    titleAndFormulas(job);
    sortFields(job);
    groupsAndSections(job);
    marginsDateAndOptions(job);
    /* This comes last because it leaves the job failed, while the functions before it change a job
       that has not been started. */
    statusAndStart(job);
    CHECK(PEClosePrintJob(job) == 1);
  }
  /* The number is now either closed or 0, and neither has a status. The error is then read under
     job 0, since no open job is left to ask. */
  CHECK(PEGetJobStatus(job, NULL) == -1);
  CHECK(PEGetErrorCode(0) == PE_ERROR_INVALID_JOB_NUMBER);
  CHECK(PECloseEngine() != 0);
  printf("%d failures\n", failures);
  fflush(stdout);
  return failures;
}

/*
 * Has an external library write a number in words and returns the text as a string value. Each
 * call binds the library first, then settles the number of decimals, calls the translator and
 * copies its text out of the returned memory block. The loader and the default formats are reached
 * through the plugin library host, either of which may be unset.
 */
#include "engine/formula/functions/number_to_words.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/system_format_defaults.h"
#include "engine/formula/functions/plugin_library_host.h"
#include "ovqlpe/number_to_words.h"
#include "ovqlpe/user_functions.h"
#include "platform/kernel/memory.h"

namespace {

// Module handles up to 32 mean that loading failed, so an unset loader ends in the same branch as
// a missing library.
constexpr plat::ModuleHandle kNoLibrary = 32;
constexpr int16_t kMaxDecimals = 10;

TranslateNumberToWordsProc bindTranslator(FormulaMessage& message) {
  const PluginLibraryHost& host = pluginLibraryHost();
  int16_t alreadyLoaded = 0;
  plat::ModuleHandle module =
      host.loadLibraryAlongPath ? host.loadLibraryAlongPath(NTW_LIBRARY_NAME, nullptr, true, &alreadyLoaded)
                                : kNoLibrary;
  if (module <= kNoLibrary) {
    message.record(kMsgWordsLibraryMissing);
    return nullptr;
  }
  auto translate = reinterpret_cast<TranslateNumberToWordsProc>(plat::getProcAddress(module, NTW_ENTRY_NAME));
  if (!translate) {
    message.record(kMsgWordsLibraryDamaged);
    return nullptr;
  }
  // Done before the translator runs, because the block it returns is locked and freed with the
  // engine's own memory functions in takeWords.
  attachHostMemory(module);
  return translate;
}

// n as given: a whole number from 0 to 10.
bool givenDecimals(const FormulaValue& n, int16_t* decimals) {
  double value = 0;
  if (n.kind == FormulaValue::kLong) {
    value = n.integer;
  } else if (n.kind == FormulaValue::kNumber || n.kind == FormulaValue::kCurrency) {
    value = n.number / 100;
  } else {
    return false;
  }
  // Written as a negated range so that a NaN is refused too. A number 200 stands for 2 and passes;
  // 250 stands for 2.5 and fails the floor test.
  if (!(value >= 0 && value <= kMaxDecimals) || value != std::floor(value)) return false;
  *decimals = static_cast<int16_t>(value);
  return true;
}

int16_t defaultDecimals(int16_t kind) {
  int16_t type = kind == FormulaValue::kCurrency ? kValueCurrency : kValueNumber;
  FieldFormatRecord format;
  const PluginLibraryHost& host = pluginLibraryHost();
  if (const SystemFormatDefaults* defaults = host.formatDefaults ? host.formatDefaults() : nullptr) {
    defaults->getDefaultFormat(type, format);
  } else {
    SystemFormatDefaults().getDefaultFormat(type, format);
  }
  return format.decimalPlaces;
}

// The text of the block, read no further than the block, which is freed.
bool takeWords(plat::GlobalHandle handle, FormulaValue& result, FormulaMessage& message) {
  const char* text = static_cast<const char*>(plat::globalLock(handle));
  size_t room = plat::globalSize(handle);
  // Bounded by the block size, so a text without a terminator is not read past its end.
  size_t length = text ? strnlen(text, room) : 0;
  std::string words = text ? std::string(text, length) : std::string();
  if (text) plat::globalUnlock(handle);
  plat::globalFree(handle);
  // Tested after the block is freed, so a text that is too long does not leak it.
  if (length >= UF_TEXT_BUFFER_SIZE) {
    message.record(kMsgStringResultTooLong);
    return false;
  }
  result = FormulaValue::ofString(std::move(words));
  return true;
}

}  // namespace

bool toWords(const FormulaValue& x, const FormulaValue* decimals, FormulaValue& result, FormulaMessage& message) {
  TranslateNumberToWordsProc translate = bindTranslator(message);
  if (!translate) return false;
  int16_t places = 0;
  if (decimals && !givenDecimals(*decimals, &places)) {
    message.record(kMsgDecimalsBad);
    return false;
  }
  if (x.kind != FormulaValue::kNumber && x.kind != FormulaValue::kCurrency) {
    message.record(kMsgFormulaCodeError);
    return false;
  }
  if (!decimals) places = defaultDecimals(x.kind);
  // Values are held times 100, so 12345 is handed over as 123.45.
  plat::GlobalHandle handle = translate(x.number / 100, places);
  if (handle == 0) return false;
  return takeWords(handle, result, message);
}

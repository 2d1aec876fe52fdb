/*
 * Sends the message of a failed JSON read to the error log, under one fixed prefix.
 */
#include "core/base/JsonUtil.h"

#include "core/base/GameDebug.h"

namespace zirvel::detail {

void JsonReadFailed(const char* what) { GameDebug::LogErrorFormat("JsonUtil.FromJson: {0}", what); }

}  // namespace zirvel::detail

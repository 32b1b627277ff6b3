#include "platform/DebugOutput.h"

Q_LOGGING_CATEGORY(lcDebugOutput, "vovaze.debugoutput", QtWarningMsg)

namespace platform {

void OutputDebugText(std::string_view text) {
    if (lcDebugOutput().isDebugEnabled()) {
        qCDebug(lcDebugOutput).noquote()
            << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
}

}  // namespace platform

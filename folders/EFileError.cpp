/*
 * Builds the error's message with a UTF-8 copy for what(), and trims a system error text so that
 * it can end a sentence.
 */
#include "EFileError.h"

EFileError::EFileError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EFileError::EFileError(QString message, int error) : EFileError(std::move(message))
{
    FError = error;
}

QString EFileError::Reason(QString systemText)
{
    qsizetype e = systemText.size();
    // Trailing control characters, blanks and full stops go: "No space left on device.\n" gives
    // "No space left on device".
    while (e > 0 && (systemText[e - 1].unicode() <= ' ' || systemText[e - 1] == u'.'))
        --e;
    systemText.truncate(e);
    return systemText;
}

QString EFileError::Reason(int error)
{
    return Reason(qt_error_string(error));
}

#include "EFileError.h"

EFileError::EFileError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

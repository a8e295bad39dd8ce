#pragma once
// A save refused because a document it would replace changed after the
// screen read it (another program wrote or deleted it); nothing of the save
// was written. The message is the whole sentence to show, without "Error:".
#include "models/app_error.h"

class ChangedElsewhereError : public AppError {
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    ChangedElsewhereError* clone() const override { return new ChangedElsewhereError(*this); }
};

#pragma once

#include <QApplication>

// Shows a cursor shape over the whole application while it lives (the busy
// or wait cursor of a longer operation) and restores the previous cursor at
// the end of the scope, also when the operation leaves by an exception.
class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

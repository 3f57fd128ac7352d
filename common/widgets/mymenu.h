#pragma once

#include <QMenu>

// A pop-up menu that shows the tool tip of the action under the pointer,
// which a plain menu does not do.
class myMenu : public QMenu {
    Q_OBJECT

public:
    using QMenu::QMenu;

    bool event(QEvent* event) override;
};

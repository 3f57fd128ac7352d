/*
 * Asks for one whole number with a spin box above OK and Cancel; the number is kept only in the
 * spin box, where channels() reads it.
 */
#include "acquisition/shortviewdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

ShortViewDialog::ShortViewDialog(int channels, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , channelsBox(new QSpinBox(this))
{
    setWindowTitle(tr("Set spectra short view"));
    setMinimumSize(200, 90);
    setMaximumSize(300, 110);
    resize(250, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QGridLayout(this);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(tr("# of channels [10-512]:"), this), 0, 0);
    // The range must come before the value: a new spin box stops at 99, so 300 would be cut to 99.
    // With it set, 600 becomes 512.
    channelsBox->setRange(10, 512);
    channelsBox->setValue(channels);
    layout->addWidget(channelsBox, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

// Gives the spin box's number even after Cancel, so the dialog's result code must tell whether it
// was accepted.
int ShortViewDialog::channels() const
{
    return channelsBox->value();
}

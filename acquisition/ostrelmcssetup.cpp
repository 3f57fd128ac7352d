#include "acquisition/ostrelmcssetup.h"
#include "ui_ostrelmcssetup.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/messagebox.h"
#include "common/timeunitchoices.h"
#include "common/timeunits.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace {

// The shortest dwell time the unit handles as a master.
constexpr double shortestDwellSeconds = 0.005;

// A quotient total / dwell this close (relative) to a whole number is that
// number: the box values are decimals that doubles hold only approximately,
// so 9 s over 0.009 s comes out as 1000.0000000000001, which must stay 1000
// steps and not round up to 1001. The rounding error of the few operations
// involved is below 1e-15; a true remainder this small is, even at the largest
// step count, a few thousandths of one dwell time.
constexpr double wholeStepTolerance = 1e-12;

// Whole steps that cover the quotient: the quotient itself when it is whole
// (within the tolerance), else the next whole number above it.
double stepsCovering(double quotient)
{
    const double nearest = std::round(quotient);
    if (std::fabs(quotient - nearest) <= wholeStepTolerance * nearest)
        return nearest;
    return std::ceil(quotient);
}

// The time-unit code of the item selected in a unit list.
int selectedCode(const QComboBox* list)
{
    return list->currentData().toInt();
}

} // namespace

OstrelMCSSetup::OstrelMCSSetup(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_OstrelMCSSetup)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("MCS Setup"));
    ui->doubleSpinBoxTotalTime->setToolTip(tr("Device will acquire forever if set to zero"));

    connect(ui->doubleSpinBoxDwellTime, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &OstrelMCSSetup::onDwellChanged);
    connect(ui->doubleSpinBoxTotalTime, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &OstrelMCSSetup::onTotalChanged);

    ui->labelMaxSteps->hide();
    ui->spinBoxMaxSteps->hide();

    fillUnitLists();
    selectStoredUnits();

    ui->checkBoxSlave->hide();
    connect(ui->checkBoxSlave, &QCheckBox::toggled, this, &OstrelMCSSetup::onSlaveToggled);

    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &OstrelMCSSetup::onCancel);
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &OstrelMCSSetup::onOk);
}

OstrelMCSSetup::~OstrelMCSSetup()
{
    delete ui;
}

void OstrelMCSSetup::fillUnitLists()
{
    for (const TimeUnitChoices::Choice& choice : TimeUnitChoices::choices)
        ui->comboBoxDwellTimeUnits->addItem(TimeUnitChoices::name(choice), choice.code);
    // One item model for both lists; each starts on its first item.
    ui->comboBoxTotalTimeUnits->setModel(ui->comboBoxDwellTimeUnits->model());
}

void OstrelMCSSetup::selectStoredUnits()
{
    const auto select = [](QComboBox* list, const SettingsKey<int>& key) {
        const int index = list->findData(key.read());
        if (index >= 0)
            list->setCurrentIndex(index);
    };
    select(ui->comboBoxDwellTimeUnits, OstrelSettings::mcsDwellTimeUnit);
    select(ui->comboBoxTotalTimeUnits, OstrelSettings::mcsTotalTimeUnit);
}

void OstrelMCSSetup::setDwellTime(double seconds)
{
    dwellTime = seconds;
    ui->doubleSpinBoxDwellTime->setValue(seconds / toSeconds(1.0, selectedCode(ui->comboBoxDwellTimeUnits)));
}

void OstrelMCSSetup::setMaxSteps(int steps)
{
    maxSteps = steps;
    ui->spinBoxMaxSteps->setValue(steps);
    const double totalSecondsShown = steps * dwellTime;
    ui->doubleSpinBoxTotalTime->setValue(totalSecondsShown / toSeconds(1.0, selectedCode(ui->comboBoxTotalTimeUnits)));
}

void OstrelMCSSetup::setSlave(bool isSlave)
{
    slave = isSlave;
    ui->checkBoxSlave->setChecked(isSlave);
}

double OstrelMCSSetup::toSeconds(double value, int code)
{
    return value * TimeUnits::secondsPerUnit(code);
}

double OstrelMCSSetup::dwellSeconds() const
{
    return toSeconds(ui->doubleSpinBoxDwellTime->value(), selectedCode(ui->comboBoxDwellTimeUnits));
}

double OstrelMCSSetup::totalSeconds() const
{
    return toSeconds(ui->doubleSpinBoxTotalTime->value(), selectedCode(ui->comboBoxTotalTimeUnits));
}

double OstrelMCSSetup::requiredSteps() const
{
    const double dwell = dwellSeconds();
    const double total = totalSeconds();
    if (dwell <= 0.0 || total == 0.0)
        return 0.0;
    return stepsCovering(total / dwell);
}

int OstrelMCSSetup::computeMaxSteps() const
{
    return static_cast<int>(std::min(requiredSteps(), static_cast<double>(maximumStepCount)));
}

void OstrelMCSSetup::onDwellChanged()
{
    ui->spinBoxMaxSteps->setValue(computeMaxSteps());
}

void OstrelMCSSetup::onTotalChanged()
{
    ui->spinBoxMaxSteps->setValue(computeMaxSteps());
}

void OstrelMCSSetup::onSlaveToggled(bool checked)
{
    // A slave takes its timing from the master: nothing to enter here.
    const QList<QWidget*> entries{ui->doubleSpinBoxDwellTime, ui->doubleSpinBoxTotalTime, ui->comboBoxDwellTimeUnits,
                                  ui->comboBoxTotalTimeUnits, ui->spinBoxMaxSteps};
    for (QWidget* entry : entries)
        entry->setEnabled(!checked);
    if (checked) {
        ui->doubleSpinBoxDwellTime->setValue(0.0);
        ui->doubleSpinBoxTotalTime->setValue(0.0);
        ui->spinBoxMaxSteps->setValue(0);
    }
}

void OstrelMCSSetup::showInvalidValue(const QString& text)
{
    Messages::critical(this, text, QString(), tr("Invalid value"));
}

void OstrelMCSSetup::onOk()
{
    const bool slaveSet = ui->checkBoxSlave->isChecked();
    if (ui->doubleSpinBoxDwellTime->value() <= 0.0) {
        if (!slaveSet)
            showInvalidValue(tr("Dwell value cannot be zero for master device"));
        return;
    }
    const double dwell = dwellSeconds();
    const double total = totalSeconds();
    if (dwell < shortestDwellSeconds && !slaveSet) {
        showInvalidValue(tr("Dwell value cannot be lower than 5ms"));
        return;
    }
    if (total > 0.0 && dwell > total && !slaveSet) {
        showInvalidValue(tr("Total time cannot be lower than Dwell"));
        return;
    }
    // The unit's step count is a signed 32-bit value: a longer run must be
    // refused here rather than wrap around on its way to the device.
    if (requiredSteps() > maximumStepCount) {
        showInvalidValue(tr("Too many steps: the total time holds more than %1 dwell times")
                             .arg(maximumStepCount));
        return;
    }

    dwellTime = dwell;
    totalTime = total;
    maxSteps = computeMaxSteps();
    slave = slaveSet;
    OstrelSettings::mcsDwellTimeUnit.write(selectedCode(ui->comboBoxDwellTimeUnits));
    OstrelSettings::mcsTotalTimeUnit.write(selectedCode(ui->comboBoxTotalTimeUnits));
    accept();
}

void OstrelMCSSetup::onCancel()
{
    reject();
}

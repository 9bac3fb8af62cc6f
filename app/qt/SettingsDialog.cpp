#include "SettingsDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

#include "TrackBar.h"
#include "app/session/XScreenSaverDaemon.h"

namespace {
constexpr int clientWidth = 353;
constexpr int buttonsTop = 359; // in the design, which the idle choice pushes down on Linux
constexpr int buttonHeight = 26;
constexpr int margin = 8;
constexpr int idleRowHeight = 34;
constexpr int idleNoteHeight = 32;

QFrame* sunkenPanel(QWidget* parent, const QRect& bounds) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(bounds);
    return panel;
}

// Sizes in points are meant at 96 dots per inch, rounded as the Windows font mapper rounds.
int pixelsForPoints(int points) {
    return (points * 96 + 36) / 72;
}
} // namespace

SettingsDialog::SettingsDialog(Platform& platform, ErrorReporter report, const RunOptions& options)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      report(std::move(report)), systemPlatform(platform), behaviour(*this, options) {
    setWindowTitle("Settings");
    const int top = buttonsTop + addIdleChoice(buttonsTop) + margin - 2;
    setFixedSize(clientWidth, top + buttonHeight + margin);

    bitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    bitBtn1->setGeometry(160, top, 89, buttonHeight);
    bitBtn1->setDefault(true);
    bitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    bitBtn2->setGeometry(256, top, 89, buttonHeight);
    // Enter presses OK, unless another button has the focus: Enter on Cancel cancels.
    bitBtn2->setAutoDefault(true);

    QFrame* panel2 = sunkenPanel(this, {8, 8, 337, 233});
    image1 = new QtImage(panel2);
    image1->setGeometry(1, 1, 335, 231);

    QFrame* panel1 = sunkenPanel(this, {8, 247, 337, 106});
    auto* label1 = new QLabel("&Number of moons:", panel1);
    label1->setGeometry(9, 8, 109 + 40, 16); // room for fonts wider than the design's
    checkBox1 = new QCheckBox("&Show Sun", panel1);
    checkBox1->setGeometry(9, 80, 97 + 40, 17);
    trackBar1 = new TrackBar(panel1);
    trackBar1->setGeometry(9, 30, 320, 43);
    trackBar1->setRange(TForm3::minimumMoons, TForm3::maximumMoons);
    trackBar1->setValue(TForm3::minimumMoons);
    trackBar1->setPageStep(TForm3::pageStep);
    trackBar1->setSingleStep(1);
    trackBar1->setTickInterval(TForm3::tickEvery);
    trackBar1->setTickPosition(QSlider::TicksBothSides);
    label1->setBuddy(trackBar1);
    // On the label's line, flush with the bar's right end, where the count's digits grow left.
    moonCount1 = new QLabel(panel1);
    moonCount1->setGeometry(9 + 320 - 60, 8, 60, 16);
    moonCount1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    moonCount1->setNum(trackBar1->value());
    connect(trackBar1, &QSlider::valueChanged, moonCount1, qOverload<int>(&QLabel::setNum));

    // Tab follows the screen, top to bottom: the count, the sun, the idle choice, OK, Cancel.
    // The first key goes to the track bar, so that a stray Space or Enter does not save at once.
    setTabOrder(trackBar1, checkBox1);
    setTabOrder(checkBox1, idleBox1);
    setTabOrder(idleBox1, idleMinutes1);
    setTabOrder(idleMinutes1, bitBtn1);
    setTabOrder(bitBtn1, bitBtn2);
    trackBar1->setFocus();

    // The idle choice first: when it fails, nothing is saved and the dialog stays, as for a
    // failed save.
    connect(bitBtn1, &QPushButton::clicked, this, [this] {
        guarded(this->report, [this] {
            if (idleBox1->isEnabled())
                idle.apply(idleBox1->isChecked(), idleMinutes1->value());
            behaviour.BitBtn1Click();
        });
    });
    connect(bitBtn2, &QPushButton::clicked, this,
            [this] { guarded(this->report, [this] { behaviour.BitBtn2Click(); }); });
    connect(checkBox1, &QCheckBox::toggled, this,
            [this] { guarded(this->report, [this] { behaviour.CheckBox1Click(); }); });
    connect(trackBar1, &QSlider::valueChanged, this,
            [this] { guarded(this->report, [this] { behaviour.TrackBar1Change(); }); });
    guarded(this->report, [this] { behaviour.FormCreate(); });

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

SettingsDialog::~SettingsDialog() {
    guarded(report, [this] { behaviour.FormDestroy(); });
}

// Esc and the title bar's close button both come here, and both act as Cancel: nothing saved.
void SettingsDialog::reject() {
    guarded(report, [this] { behaviour.BitBtn2Click(); });
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    visibility.watch();
    waylandVisibility.watch();
    guarded(report, [this] { behaviour.FormShow(); });
}

int SettingsDialog::addIdleChoice(int top) {
    const bool daemonRuns = xscreensaverDaemonRuns();
    QFrame* panel = sunkenPanel(this, {margin, top, clientWidth - 2 * margin,
                                       idleRowHeight + (daemonRuns ? idleNoteHeight : 0)});
    idleBox1 = new QCheckBox("Start Orvane &after", panel);
    idleBox1->setGeometry(9, 8, idleBox1->sizeHint().width(), 17);
    idleMinutes1 = new QSpinBox(panel);
    idleMinutes1->setRange(IdleAutostart::fewestMinutes, IdleAutostart::mostMinutes);
    idleMinutes1->setGeometry(idleBox1->geometry().right() + 4, 5, 56, 23);
    idleMinutes1->setAccessibleName("Minutes without input");
    auto* unit = new QLabel("&minutes without input", panel);
    const int unitLeft = idleMinutes1->geometry().right() + 6;
    unit->setGeometry(unitLeft, 8, panel->width() - unitLeft - 4, 17);
    unit->setBuddy(idleMinutes1);
    connect(idleBox1, &QCheckBox::toggled, idleMinutes1, &QWidget::setEnabled);

    idleBox1->setChecked(idle.enabled());
    idleMinutes1->setValue(idle.minutes());
    idleMinutes1->setEnabled(idle.enabled());
    if (daemonRuns) {
        idleBox1->setEnabled(false);
        idleMinutes1->setEnabled(false);
        unit->setEnabled(false);
        idleNote1 = new QLabel("XScreenSaver runs here: its own settings choose when Orvane "
                               "starts.",
                               panel);
        idleNote1->setWordWrap(true);
        idleNote1->setGeometry(9, idleRowHeight - 4, panel->width() - 18, idleNoteHeight);
    }
    return panel->height();
}

int SettingsDialog::trackBarPosition() const {
    return trackBar1->value();
}
void SettingsDialog::setTrackBarPosition(int position) {
    trackBar1->setValue(position);
}
bool SettingsDialog::checkBoxChecked() const {
    return checkBox1->isChecked();
}
void SettingsDialog::setCheckBoxChecked(bool checked) {
    checkBox1->setChecked(checked);
}

void SettingsDialog::close() {
    done(Rejected);           // hides the dialog without coming back through reject()
    QCoreApplication::quit(); // the dialog is the program's only window
}

void SettingsDialog::drawText(const std::string& text, const TForm3::Font& font, int x, int y) {
    QImage canvas = image1->picture();
    canvas.setDevicePixelRatio(1.0);
    QPainter painter(&canvas);
    QFont face(QString::fromStdString(font.name));
    face.setPixelSize(pixelsForPoints(font.points));
    face.setBold(font.bold);
    face.setItalic(false);
    painter.setFont(face);
    painter.setPen(Qt::white);
    const QString line = QString::fromStdString(text);
    const QFontMetrics metrics(face);
    // Centred on x, with y the top of the text and no box behind it.
    painter.drawText(x - metrics.horizontalAdvance(line) / 2, y + metrics.ascent(), line);
}

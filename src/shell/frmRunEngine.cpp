/*
 * Asks which engine to start and with what map, skill and extra arguments. The constructor fills
 * the controls from a preselected Choice, and choice() reads them back into a new one after the
 * dialog was accepted. Positions in the two combo boxes serve directly as the engine index and the
 * skill number, so their order matters.
 */
#include "shell/frmRunEngine.h"

#include "shell/DialogButtons.h"
#include "shell/Latin1.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmRunEngine::frmRunEngine(QWidget* parent, const std::vector<engineruns::InstalledEngine>& engines,
                           engineruns::PatchForm form, const Choice& preselected)
    : QDialog(parent) {
    setObjectName("frmRunEngine");
    setWindowTitle("Run in engine");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cmbEngine = new QComboBox(this);
    cmbEngine->setObjectName("cmbEngine");
    // No engine is left out, not even an unsuitable one, because choice() returns the combo
    // position as the index into this list.
    for (const engineruns::InstalledEngine& e : engines) {
        const engineruns::KnownEngine* known = engineruns::FindKnown(e.id);
        // An id that FindKnown does not know gets the same remark as an engine that cannot take
        // the form. The remark only informs; such an engine can still be run.
        const bool takes = known && engineruns::Takes(*known, form);
        cmbEngine->addItem(latin1::toQt(e.id + (takes ? "" : " (does not read this patch's form)")),
                           latin1::toQt(e.path));
        cmbEngine->setItemData(cmbEngine->count() - 1, latin1::toQt(e.path), Qt::ToolTipRole);
    }
    // An index beyond the list, perhaps from a run with more engines, leaves the first engine
    // selected.
    if (preselected.engine < engines.size()) cmbEngine->setCurrentIndex(static_cast<int>(preselected.engine));
    txtMap = new QLineEdit(latin1::toQt(preselected.map), this);
    txtMap->setObjectName("txtMap");
    txtMap->setPlaceholderText("MAP01, E1M1, or empty for the title screen");
    cmbSkill = new QComboBox(this);
    cmbSkill->setObjectName("cmbSkill");
    for (const char* skill : {"(the engine's own)", "1: I'm too young to die", "2: Hey, not too rough",
                              "3: Hurt me plenty", "4: Ultra-Violence", "5: Nightmare!"})
        cmbSkill->addItem(skill);
    // Item 0 passes no skill of the user's and items 1 to 5 are the skills themselves, so the
    // index needs no conversion. A preselected 9 becomes 5.
    cmbSkill->setCurrentIndex(std::clamp(preselected.skill, 0, 5));
    txtArguments = new QLineEdit(this);
    txtArguments->setObjectName("txtArguments");
    txtArguments->setPlaceholderText("-fast -nomonsters ...");
    QString extra;
    for (const std::string& a : preselected.extra) extra += (extra.isEmpty() ? "" : " ") + latin1::toQt(a);
    txtArguments->setText(extra);

    auto* form_ = new QFormLayout;
    form_->addRow("&Engine:", cmbEngine);
    form_->addRow("&Map:", txtMap);
    form_->addRow("&Skill:", cmbSkill);
    form_->addRow("&Further arguments:", txtArguments);
    txtMap->setMinimumWidth(280);

    const dialogbuttons::AcceptCancel buttons = dialogbuttons::MakeAcceptCancel(this);
    cmdAccept = buttons.accept;
    cmdCancel = buttons.cancel;
    cmdAccept->setText("&Run");
    // Without an engine there is nothing to run, and only Cancel remains.
    cmdAccept->setEnabled(!engines.empty());
    dialogbuttons::LayOut(this, form_, buttons);
    connect(cmdAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<frmRunEngine::Choice> frmRunEngine::choice() const {
    // The result is checked first because the controls hold values even after Cancel.
    if (result() != QDialog::Accepted || cmbEngine->currentIndex() < 0) return std::nullopt;
    Choice c;
    c.engine = static_cast<size_t>(cmbEngine->currentIndex());
    c.map = latin1::fromQt(txtMap->text().trimmed());
    c.skill = cmbSkill->currentIndex();
    c.extra = SplitArguments(latin1::fromQt(txtArguments->text()));
    return c;
}

// The quotes themselves are dropped: -file "my wad.wad" gives -file and my wad.wad. They may also
// sit inside a word, so a"b c"d gives ab cd. A quote left open runs to the end of the text.
std::vector<std::string> frmRunEngine::SplitArguments(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // "any" tells a word that has begun from none at all. Thus a pair of quotes with nothing
    // between them gives an empty argument, while several blanks in a row give nothing.
    bool quoted = false, any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

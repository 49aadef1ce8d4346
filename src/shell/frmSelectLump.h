#pragma once
// The choice between the patches a WAD or an archive holds: each with its place and
// size.
#include "program/PatchSources.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;

class frmSelectLump : public QDialog {
    Q_OBJECT
public:
    frmSelectLump(QWidget* parent, const std::string& holder,
                  const std::vector<patchsource::PatchCandidate>& patches);

    // The chosen patch's position in the list, once accepted.
    std::optional<size_t> chosen() const;

    // Shows the dialog modally; nullopt when cancelled.
    static std::optional<size_t> Choose(QWidget* parent, const std::string& holder,
                                        const std::vector<patchsource::PatchCandidate>& patches);

private:
    QTreeWidget* lvwLumps;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};

/*
 * Decides, from a window's name, how its controls follow a change of window size, and moves and
 * sizes them to match. record stores the window's size and the geometry of its direct child
 * widgets, plus the direct children of each tab page. apply then scales each stored rectangle by
 * the ratio of the new size to the stored one. record must run while the window is at its designed
 * size, before any apply call.
 */
#include "ui/resizing.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

namespace crx {

Resizing resizingOf(const QString &name)
{
    // The lookups are case-sensitive; a name in neither list gets Resizing::None, and apply leaves
    // that window alone.
    static const QStringList fixed = {"UpdateCategories", "UpdateFontFreeform", "UpdateFonts", "UpdateSong",
                                      "UpdateAlbum", "UpdateAddWizardNoArtist", "UpdateAddWizard", "CDDBWizard",
                                      "UpdateMedia", "AlbumWizard", "UpdatePlaylistDetails", "UpdateArtists",
                                      "BrowseMedia", "BrowseArtists", "UpdateCRXTips", "Tips"};
    static const QStringList proportional = {"BrowseCategories", "SelectFont", "BrowseLabels", "SelectAlbum",
                                             "SelectFileNumber", "BrowseAlbumsAndSongs", "BrowsePlayLists",
                                             "BrowseSongs", "BrowseAlbums", "XploreSongs", "XploreAlbums",
                                             "IntegratedCDPlayer", "UpdateLabels", "LabelWizard", "UpdatePlaylist",
                                             "ToolMultiCompilationWizard"};
    if (fixed.contains(name))
        return Resizing::FixedSizeControls;
    if (proportional.contains(name))
        return Resizing::Proportional;
    return Resizing::None;
}

void ControlLayout::record(QWidget &window)
{
    designed_ = window.size();
    // Recording again replaces the earlier snapshot instead of adding to it.
    controls_.clear();
    for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only direct children are stored; controls inside a group box keep their geometry within
        // it while the box itself is scaled.
        controls_.push_back({child, child->geometry()});
        // The controls on the pages of a tab sheet move and grow with the window too.
        if (auto *sheet = qobject_cast<QTabWidget *>(child))
            for (int i = 0; i < sheet->count(); ++i)
                for (QWidget *control : sheet->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    controls_.push_back({control, control->geometry()});
    }
}

void ControlLayout::apply(const QSize &size, Resizing strategy) const
{
    // An empty designed size (never recorded, or zero) also avoids dividing by zero below.
    if (strategy == Resizing::None || designed_.isEmpty())
        return;
    // A window designed at 400×300 and shown at 600×300 gives rx 1.5 and ry 1, so a control at
    // (100, 50, 80, 20) goes to (150, 50, 120, 20).
    const double rx = double(size.width()) / designed_.width();
    const double ry = double(size.height()) / designed_.height();
    for (const Control &c : controls_) {
        const QRect d = c.designed;
        int x = int(std::lround(d.x() * rx)), y = int(std::lround(d.y() * ry));
        int w = int(std::lround(d.width() * rx)), h = int(std::lround(d.height() * ry));
        // Entry fields keep their height, and buttons, check boxes and radios keep their whole
        // size; everything still moves by the ratios.
        if (strategy == Resizing::FixedSizeControls) {
            QWidget *widget = c.widget;
            const bool entry = qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
                               || qobject_cast<QAbstractSpinBox *>(widget);
            const bool button = qobject_cast<QPushButton *>(widget);
            const bool fixedSize = button || qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget);
            if (entry)
                h = d.height();
            if (fixedSize) {
                w = d.width();
                h = d.height();
            }
            if (button) {
                // A button nearer the right edge keeps its distance to that edge. With a designed
                // width of 400 and a button at x 300, width 80, right() is 379; 21 is less than
                // 300, so at width 600 x becomes 600 − 100 = 500. The vertical case works the same
                // way.
                if (designed_.width() - d.right() < d.left())
                    x = size.width() - (designed_.width() - d.x());
                if (designed_.height() - d.bottom() < d.top())
                    y = size.height() - (designed_.height() - d.y());
            }
        }
        c.widget->setGeometry(x, y, w, h);
    }
}

} // namespace crx

// Settings files: the input is the whole file. A window's placement, its list
// format and its last tab are restored from it, and a key is written: the key
// then reads back as written and another key of its section reads as before.
#include "data/placement.h"
#include "data/profile.h"
#include "fuzzinput.h"

using namespace crx;

namespace {

// A window that only takes what the placement does to it.
class Window : public PlacedWindow
{
public:
    explicit Window(bool resizable) : resizable_(resizable) {}
    bool isMaximized() const override { return maximized_; }
    bool isMinimized() const override { return false; }
    bool isResizable() const override { return resizable_; }
    void showNormal() override { maximized_ = false; }
    void showMaximized() override { maximized_ = true; }
    QRect normalGeometry() const override { return geometry_; }
    // Kept as given: what a window does with a position is Qt's, not the placement's.
    void move(int x, int y) override { position_ = {x, y}; }
    void setGeometry(const QRect &geometry) override { geometry_ = geometry; }

private:
    bool resizable_;
    bool maximized_ = false;
    QRect geometry_{10, 10, 300, 200};
    QPoint position_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::scratchFile(QStringLiteral("POSITION.INI"), fuzz::bytesOf(data, size));
    const QString section = QStringLiteral("BrowseSongs");
    for (const bool resizable : {true, false}) {
        Window window(resizable);
        RestoreWindowPlacement(path, section, window);
    }
    restoreLastTab(path, QStringLiteral("SongTab"), 0, true);
    restoreListFormat(path, section, QStringLiteral("List"), QStringLiteral("80L(2)|M~Artist~@s30@"));

    const QString other = readProfile(path, section, QStringLiteral("Height"), QStringLiteral("none"));
    const QString written = QStringLiteral("12 ; as written");
    fuzz::require(writeProfile(path, section, QStringLiteral("Width"), written), "a key can be written");
    fuzz::require(readProfile(path, section, QStringLiteral("Width")) == written, "a written key reads back");
    fuzz::require(readProfile(path, section, QStringLiteral("Height"), QStringLiteral("none")) == other,
                  "writing a key leaves the others as they were", other);
    return 0;
}

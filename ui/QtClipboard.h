#pragma once
// The clipboard seam on QClipboard: text as text/plain, every other four-character
// flavour as application/x-vexil-<code> (bytes other than letters and digits of the
// code written as %XX). Main thread only.

#include "foundation/ClipboardSeam.h"

#include <QString>

namespace vexil {

class QtClipboard : public Clipboard
{
public:
    // 'utxt' (UTF-16, machine order) and 'TEXT' (Mac Roman) read and write text/plain.
    void Clear() override;
    bool HasFlavor(OSType flavor) const override;
    std::optional<std::vector<uint8_t>> GetFlavor(OSType flavor) const override;
    void PutFlavor(OSType flavor, std::vector<uint8_t> bytes, bool clear) override;
    bool HasText() const override;
    BCFString GetText() const override;
    void PutText(const BCFString& text) override;

    // The MIME type of a flavour other than the two texts ("application/x-vexil-hfs%20").
    static QString MimeTypeOf(OSType flavor);
};

} // namespace vexil

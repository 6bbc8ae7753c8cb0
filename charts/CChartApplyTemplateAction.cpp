/*
 * Applies a chart template and undoes it, naming the template by a fixed-size reference instead of
 * a full path. MakeReference packs path and fingerprint when the action is created, and Resolve
 * turns them back into a file each time DoAction runs, so a template that has moved can still be
 * found. The first DoAction keeps the chart's old look in mBeforeImage and each one refreshes
 * mFlags; UndoAction needs both. The root folder is not streamed, so an action read from a stream
 * uses the templates folder of GetDataFolders.
 */
#include "charts/CChartApplyTemplateAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "quotes/CDataFoldersRec.h"

#include <algorithm>
#include <system_error>

namespace {

constexpr uint8_t kReferenceVersion = 1;
// One version byte and eight fingerprint bytes come first, which leaves 71 of the 80 bytes for the
// path.
constexpr size_t kPathAt = 9;
constexpr OSStatus kFileNotFound = -43;

// The file's type and fingerprint from its long header; false when unreadable.
bool ReadHeader(const std::filesystem::path& file, OSType& type, uint64_t& fingerprint)
{
    BFile handle(file);
    if (!handle.IsFile() || handle.OpenDataFork(1) != 0)
        return false;
    BVector<char> bytes(1);
    const OSStatus status = handle.ReadUpTo(bytes, BFileHeader::kLongSize);
    handle.CloseDataFork();
    // A file shorter than the long header is refused here, so StreamIn has a full header to parse.
    if (status != 0 || bytes.size() < BFileHeader::kLongSize)
        return false;
    BVectorStream stream;
    stream.SetData(bytes);
    BFileHeader header;
    // StreamIn returns the fingerprint and fills in fileType, so the type can be read only after
    // it.
    fingerprint = header.StreamIn(stream);
    type = header.fileType;
    return true;
}

bool IsTemplate(const std::filesystem::path& file, uint64_t fingerprint, bool matchFingerprint)
{
    OSType type = 0;
    uint64_t own = 0;
    return ReadHeader(file, type, own) && type == vexil::kChartTemplateFileType &&
           (!matchFingerprint || own == fingerprint);
}

// Whether file, with links followed, lies inside root.
bool IsBelow(const std::filesystem::path& file, const std::filesystem::path& root)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, error);
    const std::filesystem::path top = std::filesystem::weakly_canonical(root, error);
    if (error)
        return false;
    // Compares whole path components: for root /a/T, /a/T/x is inside but /a/T2/x is not, as T and
    // T2 differ. The second test excludes the root itself.
    const auto mismatch = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
    return mismatch.first == top.end() && mismatch.second != real.end();
}

} // namespace

CChartApplyTemplateAction::CChartApplyTemplateAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("Tmpl"), view)
{
}

CChartApplyTemplateAction::CChartApplyTemplateAction(ChartActionHost* view, const std::filesystem::path& file,
                                                     const std::filesystem::path& root)
    : CChartActionBase(FourCharCode("Tmpl"), view), mReference(MakeReference(file, root)), mRoot(root)
{
}

BCFString CChartApplyTemplateAction::GetName() const
{
    return ComposeName("Apply Template");
}

CChartApplyTemplateAction::Reference CChartApplyTemplateAction::MakeReference(const std::filesystem::path& file,
                                                                            const std::filesystem::path& root)
{
    Reference reference{};
    if (!IsBelow(file, root))
        return reference;
    OSType type = 0;
    uint64_t fingerprint = 0;
    // If the header can't be read, the fingerprint stays 0 and the reference holds the path alone.
    ReadHeader(file, type, fingerprint);
    reference[0] = kReferenceVersion;
    for (size_t i = 0; i < 8; ++i)
        reference[1 + i] = uint8_t(fingerprint >> (56 - 8 * i));
    const std::u8string relative = file.lexically_relative(root).generic_u8string();
    // A longer path is first cut to 71 bytes. If a two-byte character sits at offsets 70 and 71,
    // the loop steps back to 70 and drops it whole.
    size_t length = std::min(relative.size(), reference.size() - kPathAt);
    // Cut at a character boundary: the fingerprint finds a file whose path was cut.
    while (length > 0 && length < relative.size() && (uint8_t(relative[length]) & 0xC0) == 0x80)
        --length;
    std::copy_n(relative.begin(), length, reference.begin() + kPathAt);
    return reference;
}

std::filesystem::path CChartApplyTemplateAction::Resolve(const Reference& reference,
                                                         const std::filesystem::path& root)
{
    // An all-zero reference, as made for a file outside the root, fails the version test and names
    // nothing.
    if (reference[0] != kReferenceVersion || root.empty())
        return {};
    uint64_t fingerprint = 0;
    for (size_t i = 0; i < 8; ++i)
        fingerprint = (fingerprint << 8) | reference[1 + i];
    // A path that fills all 71 bytes has no zero after it; find then answers the end of the array.
    const auto end = std::find(reference.begin() + kPathAt, reference.end(), uint8_t(0));
    const std::u8string text(reference.begin() + kPathAt, end);
    const std::filesystem::path relative(text);
    // Only plain downward paths are tried: "a/../b" is refused, and so is "a/", whose last part is
    // empty.
    bool plain = !text.empty() && !relative.is_absolute() && !relative.has_root_name();
    for (const std::filesystem::path& part : relative)
        plain = plain && !part.empty() && part != "." && part != "..";
    if (plain) {
        const std::filesystem::path candidate = root / relative;
        // A template at the right path with another fingerprint is not accepted; the search below
        // goes on for the right one. A zero fingerprint turns off both the comparison and the
        // search.
        if (IsBelow(candidate, root) && IsTemplate(candidate, fingerprint, fingerprint != 0))
            return candidate;
    }
    if (fingerprint == 0)
        return {};
    std::error_code error;
    // The first match in directory order wins, which matters if copies of a template share a
    // fingerprint.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error) && IsBelow(it->path(), root) && IsTemplate(it->path(), fingerprint, true))
            return it->path();
    return {};
}

void CChartApplyTemplateAction::StreamInData(BStream& stream)
{
    // Must read the same fields in the same order as StreamOutData writes them.
    stream.ReadBytes(mReference.data(), int32_t(mReference.size()));
    stream.ReadBytes(&mFlags, 1);
    ReadData(stream, mBeforeImage);
}

void CChartApplyTemplateAction::StreamOutData(BStream& stream) const
{
    stream.WriteBytes(mReference.data(), int32_t(mReference.size()));
    stream.WriteBytes(&mFlags, 1);
    WriteData(stream, mBeforeImage);
}

void CChartApplyTemplateAction::DoAction()
{
    ChartActionHost& view = View();
    const std::filesystem::path file = Resolve(mReference, mRoot.empty() ? GetDataFolders().templates : mRoot);
    if (file.empty())
        BException::Throw(kFileNotFound);
    BFile handle(file);
    BException::ThrowIfOSErr(handle.OpenDataFork(1));
    BVector<char> bytes(1);
    const OSStatus status = handle.ReadAll(bytes);
    handle.CloseDataFork();
    BException::ThrowIfOSErr(status);
    BVectorStream image;
    image.SetData(bytes);
    // Taken after the file was read and before the chart changes, so a failed read leaves no image
    // behind. A redo keeps the first image.
    if (IsFirstTime()) {
        mBeforeImage.SetLength(0);
        mBeforeImage.Rewind();
        view.StreamOutTemplate(mBeforeImage);
    }
    view.ApplyTemplateImage(image, false, nullptr);
    mFlags = view.GetChart().specs.templateOptions;
    view.RefreshAfterTemplate();
    view.SelectChartItem(view.GetSelectionKind(), view.GetSelectionId(), false);
}

void CChartApplyTemplateAction::UndoAction()
{
    ChartActionHost& view = View();
    FailUnless(mBeforeImage.GetLength() > 0);
    // The stream may stand at its end after being written or after an earlier undo.
    mBeforeImage.Rewind();
    view.ApplyTemplateImage(mBeforeImage, true, &mFlags);
    view.RefreshAfterTemplate();
    view.SelectChartItem(view.GetSelectionKind(), view.GetSelectionId(), false);
}

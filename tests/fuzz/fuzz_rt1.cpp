// libFuzzer target: any bytes given to the .rt1 reader. A successful read, written again and
// read back, must give the same cells and port name.
#include "ConfigImage.h"
#include "Cp1252.h"
#include "Rt1File.h"

#include <cstdint>
#include <cstdlib>

using namespace zarvik;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    require(encodeCp1252(decodeCp1252(bytes)) == bytes);

    const rt1::LoadResult first = rt1::parseBytes(bytes);
    if (!first.ok) {
        require(first.error == rt1::LoadError::BadLine);
        require(first.failingLine >= 1 && first.failingLine <= kCellCount);
        require(first.cells == CellImage{});
        return 0;
    }
    require(first.error == rt1::LoadError::None);

    const QStringList lines =
        rt1::buildLines(first.cells, first.portName, firmwareText(first.cells));
    const rt1::LoadResult second = rt1::parseBytes(rt1::encodeLines(lines));
    require(second.ok);
    require(second.cells == first.cells);
    // Characters outside Windows-1252 are written as "?".
    require(second.portName == decodeCp1252(encodeCp1252(first.portName)));
    require(second.lines.size() == rt1::kLineCount);
    return 0;
}

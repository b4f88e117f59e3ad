#pragma once

#include <QByteArrayView>
#include <QImage>

// Decodes a JPEG with a restart marker after every row of blocks (what JpegStripEncoder
// writes) in two halves at once. The lower half is decoded from a restart marker on, starting
// one band of rows early so that the colour of its first rows is smoothed from the rows above
// exactly as a decoder of the whole stream does it; the upper half is decoded from the start
// and left once its rows are out. The pixels are those of one decode of the whole stream.
class JpegStripDecoder {
  public:
    // Bands of rows between the restart markers where the lower half may start: eight rows of
    // blocks, so that the marker before it is the last of a numbering cycle.
    static constexpr int kBandRows = 8;

    // Decodes into the picture (RGB32, the stream's size) and returns true; false, having
    // written nothing that counts, when the stream is not laid out to be split (no marker
    // after every row of blocks, progressive, too small): the caller decodes it whole then.
    // Throws DamagedDocumentError when the data does not decode.
    static bool decode(QByteArrayView jpeg, QImage& picture);
};

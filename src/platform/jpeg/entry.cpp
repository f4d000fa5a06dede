// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG module (carnea_jpeg.so): libjpeg tells a JPEG whose scans end
// early, which the image library would draw grey.
#include "platform/loadpicture.h"
#include "platform/programmodule.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace carnea {
namespace {

// libjpeg's error manager that never prints and never ends the process: an
// error jumps back, and a warning that the entropy-coded data ran out (or
// went wrong) marks the file as damaged.
struct JpegErrors
{
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    bool damaged = false;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->back, 1); }

void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER: // a marker stands where scan data should
    case JWRN_JPEG_EOF:   // the file ends inside a scan
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        errors->damaged = true;
        break;
    default:
        break; // extraneous bytes before a marker and the like: drawn whole
    }
}

void jpegOutputMessage(j_common_ptr) { }

// Reads every scan of a JPEG up to its coefficients (no colour work) and
// says whether each block was there.
bool jpegScansWhole(const QByteArray &data)
{
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegEmitMessage;
    errors.manager.output_message = jpegOutputMessage;
    // Nothing with a destructor lives between setjmp and longjmp.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_read_coefficients(&info);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !errors.damaged;
}

const JpegModuleApi kApi{&jpegScansWhole};
const ModuleEntry kEntry{kModuleInterface, QT_VERSION, &kApi};

} // namespace
} // namespace carnea

CARNEA_MODULE_ENTRY { return &carnea::kEntry; }

#pragma once

// The largest project compiled into its image and served by the virtual converter on a thread
// of its own, for the benchmarks that read it over BACnet/IP.

#include "bacnet_link.h"
#include "image/compile_image.h"
#include "image/image_files.h"
#include "image/image_reader.h"
#include "image/image_state.h"
#include "lang/string_table.h"
#include "largest_project.h"
#include "project/project_paths.h"
#include "virtual_converter.h"

#include <QHostAddress>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace bench {

/// Writes the largest project into @p folder, compiles its pair into bin and reads it back.
inline std::optional<image::Decoded_Image> Largest_Image(const QString& folder) {
    const lang::String_Table texts;
    if (!Write_Largest_Project(folder))
        return std::nullopt;
    const auto state = std::make_unique<image::Image_State>();
    if (!image::Compile_Image(project::Project_Paths::In_Folder(folder), *state, texts).isEmpty() ||
        !image::Write_Image_Files(*state, folder, texts).isEmpty())
        return std::nullopt;
    return image::Read_Image_Files(folder + QStringLiteral("/bin"), texts).image;
}

/// The virtual converter on a thread of its own; `port` is 0 until it listens, -1 if it cannot.
class Server_Thread : public QThread {
public:
    explicit Server_Thread(const image::Decoded_Image& image) : image_(image) {}
    std::atomic<int> port{0};

protected:
    void run() override {
        sim::Virtual_Converter converter(image_, sim::Built_In_Plant());
        sim::Pcap_Writer no_capture;
        bacnet_ip::Udp_Server server(converter.Model());
        if (!sim::Start_Bacnet_Link(server, QHostAddress::LocalHost, 0, no_capture)) {
            port = -1;
            return;
        }
        port = server.Port();
        exec();
    }

private:
    const image::Decoded_Image& image_;
};

} // namespace bench

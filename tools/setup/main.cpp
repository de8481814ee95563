// snorkelvisan-setup: chooses the sound device for the demo and writes "MSE.CFG" in the current
// directory, from a menu in the terminal or from flags for scripts.
#include <cstdio>
#include <string>

#include "config_file.h"
#include "setup_values.h"
#include "sound_devices.h"
#include "platform/common/command_line.h"

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kUsage = 2;
// An answer is a number or a short name; a longer line is not typed by a person but endless
// input (such as /dev/zero), which must not be gathered without limit.
constexpr std::size_t kMaxAnswer = 80;

const char kUsageText[] =
    "usage: snorkelvisan-setup                       choose in a menu\n"
    "       snorkelvisan-setup --device NAME [--port HEX] [--irq N] [--dma N]\n"
    "       snorkelvisan-setup --device none         no sound (the demo will not start)\n"
    "       snorkelvisan-setup --help\n"
    "Writes MSE.CFG, the demo's sound configuration, in the current directory.\n"
    "NAME is one of: gus, sb1x, sb2x, sbpro, sb16, pas (or its menu number 1..6).\n"
    "Settings left out take the card's usual ones:\n";

void printUsage(std::FILE* to) {
    std::fputs(kUsageText, to);
    for (int i = 0; i < 6; ++i) {
        const SoundDevice& d = kSoundDevices[i];
        std::fprintf(to, "  %-6s %-20s port %s, IRQ %u, DMA %u\n", d.key, d.name, portText(d.port).c_str(),
                     unsigned(d.irq), unsigned(d.dma));
    }
}

std::string describe(const MseConfig& c) {
    if (c.device == 0) return "no sound";
    return std::string(kSoundDevices[c.device - 1].name) + " at port " + portText(c.port) + ", IRQ " +
           std::to_string(c.irq) + ", DMA " + std::to_string(c.dma);
}

int save(const MseConfig& config) {
    std::string error;
    if (!writeConfig(config, error)) {
        std::fprintf(stderr, "snorkelvisan-setup: %s; MSE.CFG is left as it was\n", error.c_str());
        return kNotWritten;
    }
    std::printf("Wrote MSE.CFG: %s.\n", describe(config).c_str());
    return kWritten;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "snorkelvisan-setup: %s\n(snorkelvisan-setup --help lists the choices)\n", message.c_str());
    return kUsage;
}

int fromFlags(int argc, char** argv) {
    std::string device, port, irq, dma;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string* target = arg == "--device" ? &device : arg == "--port" ? &port : arg == "--irq" ? &irq
                            : arg == "--dma" ? &dma : nullptr;
        std::string value;
        if (!target) {
            std::size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            target = name == "--device" ? &device : name == "--port" ? &port : name == "--irq" ? &irq
                   : name == "--dma" ? &dma : nullptr;
            if (!target || eq == std::string::npos) return usageError("unknown argument \"" + arg + "\"");
            value = arg.substr(eq + 1);
        } else {
            if (i + 1 >= argc) return usageError(arg + " needs a value");
            value = argv[++i];
        }
        if (!target->empty()) return usageError(arg.substr(0, arg.find('=')) + " is given twice");
        if (value.empty()) return usageError(arg.substr(0, arg.find('=')) + " needs a value");
        *target = value;
    }
    if (device.empty()) return usageError("--device is missing");
    int number = parseDevice(device);
    if (number < 0) return usageError("\"" + device + "\" is not a sound device");
    MseConfig config;
    config.device = std::uint16_t(number);
    if (number == 0) {
        if (!port.empty() || !irq.empty() || !dma.empty())
            return usageError("no sound has no port, IRQ or DMA to set");
        return save(config);
    }
    const SoundDevice& d = kSoundDevices[number - 1];
    config.port = d.port;
    config.irq = d.irq;
    config.dma = d.dma;
    std::string error;
    if (!port.empty() && !parsePort(port, config.port, error)) return usageError(error);
    if (!irq.empty() && !parseIrq(irq, config.irq, error)) return usageError(error);
    if (!dma.empty() && !parseDma(dma, config.dma, error)) return usageError(error);
    return save(config);
}

enum class Answer { given, endOfInput, tooLong };

// One line of at most kMaxAnswer characters from the standard input, without its line break.
Answer readAnswer(std::string& answer) {
    answer.clear();
    for (;;) {
        int c = std::getchar();
        if (c == EOF) return answer.empty() ? Answer::endOfInput : Answer::given;
        if (c == '\n') return Answer::given;
        if (answer.size() == kMaxAnswer) return Answer::tooLong;
        answer += char(c);
    }
}

// One answer from the terminal; false at the end of the input or on a line too long.
bool ask(const std::string& question, const std::string& fallback, std::string& answer) {
    std::printf("%s [%s]: ", question.c_str(), fallback.c_str());
    std::fflush(stdout);
    Answer got = readAnswer(answer);
    if (got != Answer::given) {
        std::printf("\n");
        if (got == Answer::tooLong)
            std::fprintf(stderr, "snorkelvisan-setup: an answer longer than %zu characters; MSE.CFG is left as it was\n",
                         kMaxAnswer);
        else
            std::fprintf(stderr, "snorkelvisan-setup: no answer (end of input); MSE.CFG is left as it was\n");
        return false;
    }
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
    while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
    if (answer.empty()) answer = fallback;
    return true;
}

int fromMenu() {
    MseConfig current;
    bool haveCurrent = readConfig(current);
    std::printf("Snorkelvisan sound set-up\n\n");
    if (haveCurrent) std::printf("MSE.CFG now: %s.\n\n", describe(current).c_str());
    std::printf("  0  No sound\n");
    for (int i = 0; i < 6; ++i) std::printf("  %d  %s\n", i + 1, kSoundDevices[i].name);
    std::printf("\n");

    std::string answer;
    int device;
    for (;;) {
        if (!ask("Sound device", std::to_string(haveCurrent ? current.device : 5), answer)) return kNotWritten;
        device = parseDevice(answer);
        if (device >= 0) break;
        std::printf("\"%s\" is not on the list; answer 0 to 6.\n", answer.c_str());
    }
    MseConfig config;
    config.device = std::uint16_t(device);
    if (device == 0) return save(config);

    const SoundDevice& d = kSoundDevices[device - 1];
    bool keep = haveCurrent && current.device == device;
    config.port = keep ? current.port : d.port;
    config.irq = keep ? current.irq : d.irq;
    config.dma = keep ? current.dma : d.dma;
    std::string error;
    for (;;) {
        if (!ask("Base port (hex)", portText(config.port), answer)) return kNotWritten;
        if (parsePort(answer, config.port, error)) break;
        std::printf("%s.\n", error.c_str());
    }
    for (;;) {
        if (!ask("IRQ", std::to_string(config.irq), answer)) return kNotWritten;
        if (parseIrq(answer, config.irq, error)) break;
        std::printf("%s.\n", error.c_str());
    }
    for (;;) {
        if (!ask("DMA channel", std::to_string(config.dma), answer)) return kNotWritten;
        if (parseDma(answer, config.dma, error)) break;
        std::printf("%s.\n", error.c_str());
    }
    return save(config);
}

}  // namespace

int main(int argc, char** argv) {
    cli::startProgram("snorkelvisan-setup");
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        printUsage(stdout);
        return kWritten;
    }
    return argc > 1 ? fromFlags(argc, argv) : fromMenu();
}

// SPDX-License-Identifier: MIT
// snorkelvisan-setup: chooses the sound device for the demo and writes "MSE.CFG" (in the current
// directory, or the user's own when installed), from a menu in the terminal or from flags.
#include <cstdio>
#include <string>

#include "config_file.h"
#include "config_place.h"
#include "menu_input.h"
#include "platform/common/command_line.h"
#include "setup_values.h"
#include "sound_devices.h"

namespace {

// Turns command-line flags or menu answers into one MseConfig and hands it to save, which writes
// it and yields the exit status. main settles the file first, because readConfig, writeConfig and
// the messages that name configFile() all depend on the useConfigFile call. Both routes use the
// same parsers and start from the chosen card's usual values, though the menu prefers the file's
// present values when the device stays the same. A refused flag or an abandoned menu returns
// before save, so the old file is not touched.
constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kUsage = 2;
constexpr const char* kProgram = "snorkelvisan-setup";
// An answer is a number or a short name; a longer line is not typed by a person but endless
// input (such as /dev/zero), which must not be gathered without limit.
constexpr std::size_t kMaxAnswer = 80;

// The sound always plays through this system's own audio output; the three settings are kept
// for the demo's file format and choose nothing here.
const char kWhatTheSettingsDo[] =
    "Port, IRQ and DMA only fill in what MSE.CFG holds: here the sound plays through this system's\n"
    "audio output whatever they are; the device chooses the sound's format.\n";

// The device lines are built from kSoundDevices, the same table fromFlags and fromMenu take their
// defaults from, so the help cannot disagree with what is written.
std::string helpText() {
    std::string text =
        "Usage: snorkelvisan-setup\n"
        "  or:  snorkelvisan-setup --device NAME [--port HEX] [--irq N] [--dma N]\n"
        "  or:  snorkelvisan-setup --device none\n"
        "Chooses the sound device of the Snorkelvisan demo and writes MSE.CFG, its sound\n"
        "configuration: in the current directory when it holds the data set (or when the program\n"
        "is not installed), else the user's own $XDG_CONFIG_HOME/snorkelvisan/MSE.CFG, which the\n"
        "installed demo reads. Without arguments a menu asks for each value: Enter takes the one\n"
        "in brackets, Esc cancels. With --device none the demo will not start (it asks for set-up).\n"
        "\n"
        "  --device NAME   gus, sb1x, sb2x, sbpro, sb16, pas (or its menu number 1..6), or none\n"
        "  --port HEX      base port, 200h..3F0h\n"
        "  --irq N         IRQ: 2, 3, 5, 7, 9, 10, 11, 12 or 15\n"
        "  --dma N         DMA channel: 0, 1, 3, 5, 6 or 7\n"
        "  --help          this text\n"
        "  --version       the version\n"
        "\n";
    text += kWhatTheSettingsDo;
    text += "Settings left out take the card's usual ones:\n";
    for (const SoundDevice& d : kSoundDevices) {
        // snprintf cuts a line at 119 characters and the line break at its end would be lost
        // first, so much longer device names need a larger buffer.
        char line[120];
        std::snprintf(line, sizeof line, "  %-6s %-20s port %s, IRQ %u, DMA %u\n", d.key, d.name,
                      portText(d.port).c_str(), unsigned(d.irq), unsigned(d.dma));
        text += line;
    }
    text +=
        "\nExit status: 0 written, 1 not written (cancelled, no answer, or the file could not be\n"
        "written; the old file is left as it was), 2 wrong usage.\n";
    return text;
}

std::string describe(const MseConfig& c) {
    // Device 0 has no row in the table; without this return the index below would be -1.
    if (c.device == 0) return "no sound";
    // Devices count from 1 and rows from 0, so device 5 is kSoundDevices[4]. readConfig and
    // parseDevice let nothing above 6 through, which keeps the index within 0..5.
    return std::string(kSoundDevices[c.device - 1].name) + " at port " + portText(c.port) + ", IRQ " +
           std::to_string(c.irq) + ", DMA " + std::to_string(c.dma);
}

int save(const MseConfig& config) {
    std::string error;
    // The promise in the message holds because writeConfig replaces the file as a whole or not at
    // all.
    if (!writeConfig(config, error)) {
        std::fprintf(stderr, "%s: %s; %s is left as it was\n", kProgram, error.c_str(), configFile().c_str());
        return kNotWritten;
    }
    std::printf("Wrote %s: %s.\n", configFile().c_str(), describe(config).c_str());
    return kWritten;
}

int usageError(const std::string& message) { return cli::usageError(kProgram, message, kUsage); }

int fromFlags(int argc, char** argv) {
    // An empty string means the flag was not given, which is why an empty value has to be refused
    // below.
    std::string device, port, irq, dma;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A match on the whole argument means the value is the next one; "--irq=7" matches nothing
        // here and is split at its '=' instead.
        std::string* target = arg == "--device" ? &device
                              : arg == "--port" ? &port
                              : arg == "--irq"  ? &irq
                              : arg == "--dma"  ? &dma
                                                : nullptr;
        std::string value;
        if (!target) {
            // Only the first '=' splits, so a later one stays in the value. Without any, substr
            // returns the whole argument, which has already failed to match.
            std::size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            target = name == "--device" ? &device
                     : name == "--port" ? &port
                     : name == "--irq"  ? &irq
                     : name == "--dma"  ? &dma
                                        : nullptr;
            if (!target || eq == std::string::npos)
                return usageError("unknown argument \"" + printableAnswer(arg) + "\"");
            // For "--port=" this starts at the very end of the string and gives an empty value,
            // refused below.
            value = arg.substr(eq + 1);
        } else {
            if (i + 1 >= argc) return usageError(arg + " needs a value");
            // The next argument is taken whatever it looks like: in "--device --port" the device
            // becomes "--port", which parseDevice then refuses.
            value = argv[++i];
        }
        // Cutting at '=' makes the message name the flag alone for both spellings.
        if (!target->empty()) return usageError(arg.substr(0, arg.find('=')) + " is given twice");
        if (value.empty()) return usageError(arg.substr(0, arg.find('=')) + " needs a value");
        *target = value;
    }
    // The device is looked at only after the loop, so the flags may come in any order.
    if (device.empty()) return usageError("--device is missing");
    int number = parseDevice(device);
    if (number < 0) return usageError("\"" + printableAnswer(device) + "\" is not a sound device");
    MseConfig config;
    config.device = std::uint16_t(number);
    if (number == 0) {
        // Settings given with no sound are refused rather than silently dropped; the file then
        // holds 0 in all three.
        if (!port.empty() || !irq.empty() || !dma.empty()) return usageError("no sound has no port, IRQ or DMA to set");
        return save(config);
    }
    const SoundDevice& d = kSoundDevices[number - 1];
    // The card's usual values go in first and a given flag overwrites only its own, so "--device
    // sb16 --irq 7" keeps the table's port and DMA.
    config.port = d.port;
    config.irq = d.irq;
    config.dma = d.dma;
    std::string error;
    if (!port.empty() && !parsePort(port, config.port, error)) return usageError(error);
    if (!irq.empty() && !parseIrq(irq, config.irq, error)) return usageError(error);
    if (!dma.empty() && !parseDma(dma, config.dma, error)) return usageError(error);
    return save(config);
}

// One answer from the terminal; false when the menu ends without one (the reason is said here).
bool ask(const std::string& question, const std::string& fallback, std::string& answer) {
    std::printf("%s [%s]: ", question.c_str(), fallback.c_str());
    // The prompt has no line break, so it is flushed to be on the screen before the read waits.
    std::fflush(stdout);
    MenuAnswer got = readMenuAnswer(answer, kMaxAnswer);
    if (got != MenuAnswer::given) {
        // Ends the prompt's line, and the flush puts it out before the reason goes to stderr.
        std::printf("\n");
        std::fflush(stdout);
        std::string why = got == MenuAnswer::cancelled ? "cancelled"
                          : got == MenuAnswer::tooLong
                              ? "an answer longer than " + std::to_string(kMaxAnswer) + " characters"
                              : "no answer (end of input)";
        std::fprintf(stderr, "%s: %s; %s is left as it was\n", kProgram, why.c_str(), configFile().c_str());
        return false;
    }
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
    while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
    // Comes after the trimming, so an answer of nothing but spaces also takes the value in
    // brackets.
    if (answer.empty()) answer = fallback;
    return true;
}

int fromMenu() {
    MseConfig current;
    // False for a missing or short file or a device above 6; current then stays all zeros and must
    // not be offered as a choice.
    bool haveCurrent = readConfig(current);
    std::printf("Snorkelvisan sound set-up (Enter takes the value in brackets, Esc cancels)\n\n");
    if (haveCurrent) std::printf("%s now: %s.\n\n", configFile().c_str(), describe(current).c_str());
    // The demo plays only with its music: without it, it asks to be set up again and ends.
    std::printf("  0  No sound (the demo will then not start: it says \"Please run SETUP.\")\n");
    for (int i = 0; i < 6; ++i) std::printf("  %d  %s\n", i + 1, kSoundDevices[i].name);
    std::printf("\n");

    std::string answer;
    int device;
    for (;;) {
        // Enter takes the file's device, 0 included, or device 5 when no configuration could be
        // read.
        if (!ask("Sound device", std::to_string(haveCurrent ? current.device : 5), answer)) return kNotWritten;
        device = parseDevice(answer);
        // 0 is a proper answer (no sound); only a negative number sends the question round again.
        if (device >= 0) break;
        std::printf("\"%s\" is not on the list; answer 0 to 6.\n", printableAnswer(answer).c_str());
    }
    // Starts from zeros, not from current, so that choosing no sound leaves no old port, IRQ or
    // DMA behind.
    MseConfig config;
    config.device = std::uint16_t(device);
    if (device == 0) return save(config);

    const SoundDevice& d = kSoundDevices[device - 1];
    std::printf("\n%s\n", kWhatTheSettingsDo);
    // Old settings belong to the old card. If the file has device 5 with IRQ 7, choosing 5 again
    // offers 7, while choosing 1 offers that card's usual IRQ.
    bool keep = haveCurrent && current.device == device;
    config.port = keep ? current.port : d.port;
    config.irq = keep ? current.irq : d.irq;
    config.dma = keep ? current.dma : d.dma;
    std::string error;
    for (;;) {
        // config.port is both the value offered and the result; parsePort changes it only on
        // success, so a bad answer brings the same offer back. Enter sends the offered text, such
        // as "220h", through the same parser, which matters because readConfig checks only the
        // device.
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
    // Reached only once every answer was accepted; leaving any question earlier writes nothing.
    return save(config);
}

}  // namespace

int main(int argc, char** argv) {
    cli::startProgram(kProgram);
    // Help and version count only as the sole argument, and come before chooseConfigFile because
    // that may create folders.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
        return cli::printHelp(kProgram, helpText());
    if (argc == 2 && std::string(argv[1]) == "--version") return cli::printVersion(kProgram);
    std::string error;
    std::string file = chooseConfigFile(error);
    if (file.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return kNotWritten;
    }
    useConfigFile(file);
    return argc > 1 ? fromFlags(argc, argv) : fromMenu();
}

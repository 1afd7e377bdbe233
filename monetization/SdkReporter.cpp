/*
 * Sends each entry of the bundled SDK list to GameAnalytics as a design event, then stores the
 * application version so that later launches of the same version stop at the first check.
 */
#include "monetization/SdkReporter.h"

#include <optional>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "platform/gameanalytics/GameAnalytics.h"

void SdkReporter::ReportBadJson(const std::string& reason) {
    engine::Log::Error(std::string("SDK report ") + kResource + ": " + reason);
}

void SdkReporter::ReportSdksToGA() {
    const std::string version = engine::Application::version();
    if (engine::Prefs::GetString(kReportedVersionKey, "") == version)
        return;
    const std::optional<std::string> text = engine::Resources::LoadText(kResource);
    if (!text)
        return;
    const std::optional<std::string> read = Read<std::string>(*text);
    if (!read)
        return;
    const std::string& details = *read;
    std::size_t start = 0;
    while (start <= details.size()) {
        // With no separator left, find gives npos and the minimum turns that into the text's end.
        // "a;;b" sends "a" and "b": the empty piece is skipped, and start then passes the size,
        // ending the loop.
        const std::size_t end = std::min(details.find(';', start), details.size());
        if (end > start)
            gameanalytics::GameAnalytics::NewDesignEvent(details.substr(start, end - start));
        start = end + 1;
    }
    engine::Prefs::SetString(kReportedVersionKey, version);
}

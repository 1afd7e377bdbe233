#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Json.h"
#include "engine/Log.h"
#include "platform/purchasing/StoreAccount.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

std::filesystem::path AccountsDirectory() {
    // In memory where there is such a file system: the files written per input are the harness's whole cost.
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gyrelance-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

}  // namespace

// The store's account file, which lives in a directory the player names and may edit or share by hand: read,
// a purchase added and written back, and read again. Whatever it held is still there (entries this store cannot
// read and keys it does not know included), beside the new purchase; a damaged file is kept aside, never lost.
GYRELANCE_FUZZ_TARGET(account) {
    engine::Log::SetQuiet(true);
    static const std::filesystem::path dir = AccountsDirectory();
    const std::filesystem::path file = dir / "player.json";
    const std::string_view text = fuzz::Text(data, size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::string error;
    purchasing::StoreAccount account = purchasing::StoreAccount::Load(file, &error);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Damaged: moved aside whole, and the account starts empty.
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string aside{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (aside == text) kept = true;
            std::filesystem::remove(entry.path(), ec);
        }
        if (!kept) fuzz::Fail("a damaged account was not kept aside as it was", text);
        if (!account.owned.empty() || !account.pending.empty()) fuzz::Fail("a damaged account read as owning", text);
        return 0;
    }
    if (!account.usable) return 0;
    const std::size_t owned = account.owned.size();
    purchasing::StoreAccount::Purchase bought;
    bought.productId = "fuzz_product";
    bought.orderId = "GPA.0000-0000-0000-00000";
    bought.acknowledged = false;
    account.AddOwned(bought);
    if (!account.Save(&error)) fuzz::Fail("an account that was read could not be written back", text);
    const purchasing::StoreAccount again = purchasing::StoreAccount::Load(file, &error);
    if (again.owned.size() != owned + 1) fuzz::Fail("an owned purchase was lost in writing the account back", text);
    for (std::size_t i = 0; i < owned; ++i)
        if (again.owned[i].productId != account.owned[i].productId || again.owned[i].orderId != account.owned[i].orderId ||
            again.owned[i].acknowledged != account.owned[i].acknowledged)
            fuzz::Fail("an owned purchase changed in writing the account back", text);
    const engine::Json::Value before = *engine::Json::Parse(text);
    std::ifstream in(file, std::ios::binary);
    const std::optional<engine::Json::Value> after =
        engine::Json::Parse(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    if (!after) fuzz::Fail("the account written back is not JSON", text);
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after->contains(it.key())) fuzz::Fail("a key of the account was dropped", text);
    if (before.contains("owned") && (*after)["owned"].size() != before["owned"].size() + 1)
        fuzz::Fail("an entry of the account was dropped", text);
    // Only the product just bought leaves the pending list.
    std::size_t nowOwned = 0;
    if (before.contains("pending"))
        for (const auto& entry : before["pending"]) nowOwned += entry == "fuzz_product" ? 1 : 0;
    if (before.contains("pending") && (*after)["pending"].size() != before["pending"].size() - nowOwned)
        fuzz::Fail("a pending entry of the account was dropped", text);
    return 0;
}

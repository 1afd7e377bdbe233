#include "scene/GameScene.h"

#include <string>

#include "common/GameTexts.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/ScrollRect.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "feedback/ButtonClickEffect.h"
#include "feedback/CameraOrthoSizeAdjust.h"
#include "feedback/CanvasSafeAreaHandler.h"
#include "feedback/CanvasScaleHandler.h"
#include "feedback/InstaButton.h"
#include "feedback/RateButton.h"
#include "feedback/TikTokButton.h"
#include "gameplay/GamePlay.h"
#include "gameplay/InputManager.h"
#include "monetization/AdsOnIdleTimeHandler.h"
#include "monetization/ABManager.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/AppflyerManager.h"
#include "monetization/FirebaseController.h"
#include "monetization/SdkReporter.h"
#include "monetization/AppLovinAdsSettings.h"
#include "monetization/GDPRConsentManager.h"
#include "monetization/SDKManager.h"
#include "monetization/TarnIAPListener.h"
#include "platform/admediation/BannerView.h"
#include "platform/purchasing/IAPButton.h"
#include "platform/purchasing/StoreStarter.h"
#include "monetization/CheatManager.h"
#include "pod/PodSettings.h"
#include "pod/RookGamePod.h"
#include "consent/UserConsentLocalization.h"
#include "scene/ConsentWindowBuilder.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "progress/SessionManager.h"
#include "scene/SceneSounds.h"
#include "screens/GamePlayUI.h"
#include "screens/LevelSelection.h"
#include "screens/TopPanel.h"
#include "screens/UIController.h"

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr engine::Color kLinkFace = engine::Color::Hex(0x3C5A8A);
constexpr Vec2 kBottomCentre{0.5f, 0};
constexpr int kLinkFontSize = 44;
// The rate button's label; the other two name their networks, which stay as they are in every language.
constexpr const char* kRateText = "Rate";

// The ad settings asset. Its SDK key and ad unit identifiers are configuration supplied with the build; the
// game reads none of them at run time (the pod carries its own copy).
const AppLovinAdsSettings& AdSettings() {
    static const AppLovinAdsSettings settings;
    return settings;
}

// The debug panel's switch: the asset "DebugSettings", read in development builds only.
bool DebugPanelSwitchedOn() {
    return engine::Application::isDevelopmentBuild() && Brenvik::Gyrelance::Cheats::CheatManager::SwitchFromSettings();
}

// A root object switched off at once, so that nothing on it is created before the scene switches it on.
GameObject& MakeDormant(engine::Engine& engine, const char* name) {
    GameObject& object = engine.CreateObject(name);
    object.SetActive(false);
    return object;
}

// On a screen with an inset at the top, this element moves down by the inset; elsewhere it stays.
void KeepClearOfTopInset(GameObject& element) {
    engine::RectTransform& rect = engine::RectTransform::Of(element);
    auto& handler = element.AddComponent<CanvasSafeAreaHandler>();
    handler.offsetMin = rect.offsetMin() - Vec2{0, GameScene::kTopInset};
    handler.offsetMax = rect.offsetMax() - Vec2{0, GameScene::kTopInset};
}

template <class Link>
engine::Button& MakeLinkButton(GameObject& screen, const char* name, float x, const std::string& label,
                               void (Link::*press)()) {
    // A row above the two toggles, in their columns and of their size.
    engine::Button& button =
        ScreenBuilders::MakeButton(name, &screen, kBottomCentre, {x, 470}, ScreenBuilders::kHomeRowCell, label, kLinkFace);
    if (GameObject* text = button.gameObject().Find("Text")) text->GetComponent<engine::Text>()->fontSize = kLinkFontSize;
    Link& link = button.gameObject().AddComponent<Link>();
    Link* target = &link;
    button.onClick.AddPersistentListener([target, press] { (target->*press)(); });
    return button;
}

// The purchasing package's button on a UI button: a purchase of the remove-ads product, or a restore. Its
// outcomes go to the scene's purchase listener, found when they come (the home screen's copies share it).
void AttachPurchaseButton(engine::Button& button, purchasing::IAPButton::ButtonType type) {
    auto& purchase = button.gameObject().AddComponent<purchasing::IAPButton>();
    purchase.buttonType = type;
    purchase.productId = GameScene::kRemoveAdsProductId;
    // The listener finishes the purchase itself, once the ad-free standing is stored.
    purchase.consumePurchase = false;
    purchase.onPurchaseComplete = [](const purchasing::Product& product) {
        if (auto* listener = engine::Engine::current().FindObjectOfType<TarnIAPListener>(true))
            listener->OnPurchaseComplete(product);
    };
    purchase.onPurchaseFailed = [](const purchasing::Product& product, purchasing::PurchaseFailureReason reason) {
        if (auto* listener = engine::Engine::current().FindObjectOfType<TarnIAPListener>(true))
            listener->OnPurchaseFailed(product, reason);
    };
    purchase.onPurchasePending = [](const purchasing::Product& product) {
        if (auto* listener = engine::Engine::current().FindObjectOfType<TarnIAPListener>(true))
            listener->OnPurchasePending(product);
    };
}

struct HomeExtras {
    engine::Button* rate = nullptr;
    engine::Button* instagram = nullptr;
    engine::Button* tiktok = nullptr;
};

// What the scene adds to the home screen's tree: the two toggles on their buttons, the link row, the head
// kept clear of a notch, the remove-ads button buying through the store.
HomeExtras FinishHomeScreen(const ScreenBuilders::HomeScreenParts& home) {
    FeedbackBuilders::AttachSoundButton(*home.btnSound);
    FeedbackBuilders::AttachHapticButton(*home.btnHaptic);
    AttachPurchaseButton(*home.btnRemoveAds, purchasing::IAPButton::ButtonType::Purchase);
    HomeExtras extras;
    const float column = ScreenBuilders::kHomeRowCell.x + ScreenBuilders::kHomeRowGap;
    extras.rate = &MakeLinkButton<RateButton>(*home.root, "BtnRate", -column, GameTexts::Get(kRateText),
                                              &RateButton::OnRateButtonPressed);
    extras.instagram = &MakeLinkButton<InstaButton>(*home.root, "BtnInstagram", 0, "Insta",
                                                    &InstaButton::OnInstagramFollowButtonPressed);
    extras.tiktok = &MakeLinkButton<TikTokButton>(*home.root, "BtnTikTok", column, "TikTok",
                                                  &TikTokButton::OnTikTokButtonPressed);
    ScreenBuilders::FitTexts(*home.root);
    if (GameTexts::rightToLeft())
        for (engine::Button* link : {extras.rate, extras.instagram, extras.tiktok})
            ScreenBuilders::MirrorForRightToLeft(link->gameObject());
    KeepClearOfTopInset(home.btnInfo->gameObject());
    return extras;
}

void FinishLevelSelectScreen(const ScreenBuilders::LevelSelectParts& levelSelect) {
    // The list's last row must not end under the banner.
    levelSelect.screen->bannerPixels = [] { return admediation::BannerView::HeightPixels(); };
    if (GameObject* header = levelSelect.root->Find("Header")) KeepClearOfTopInset(*header);
    // The list shrinks from the top by as much as the header moved down.
    GameObject& list = levelSelect.scroll->gameObject();
    engine::RectTransform& rect = engine::RectTransform::Of(list);
    auto& handler = list.AddComponent<CanvasSafeAreaHandler>();
    handler.offsetMin = rect.offsetMin();
    handler.offsetMax = rect.offsetMax() - Vec2{0, GameScene::kTopInset};
}

void FinishGamePlayHud(const ScreenBuilders::GamePlayHudParts& hud) {
    KeepClearOfTopInset(hud.topPanel->gameObject());
    KeepClearOfTopInset(hud.txtCurrentLevel->gameObject());
    // The shop sells what the home screen's remove-ads button sells, through the same store path.
    hud.btnShop->gameObject().AddComponent<ButtonClickEffect>();
    AttachPurchaseButton(*hud.btnShop, purchasing::IAPButton::ButtonType::Purchase);
}

// Copies of home and of the level selection for the screen controller's spawner, finished as the scene's
// own. The gameplay screen has none: it carries the single level lifecycle, and a copy of it would be taken
// for a second one and destroyed.
void RegisterScreenTemplates() {
    const std::string prefix = UIController::kScreenTemplatePath;
    engine::Resources::RegisterTemplate(prefix + "HomeScreen",
                                        ScreenBuilders::ScreenTemplate("HomeScreen", [](GameObject* parent) {
                                            ScreenBuilders::HomeScreenParts made =
                                                ScreenBuilders::BuildHomeScreen(parent);
                                            FinishHomeScreen(made);
                                            return made.root;
                                        }));
    engine::Resources::RegisterTemplate(
        prefix + "LevelSelectScreen", ScreenBuilders::ScreenTemplate("LevelSelectScreen", [](GameObject* parent) {
            ScreenBuilders::LevelSelectParts made =
                ScreenBuilders::BuildLevelSelectScreen(parent, GameScene::kDesignedLevels);
            FinishLevelSelectScreen(made);
            return made.root;
        }));
    ResultScreenBuilders::RegisterTemplates();
    DialogScreenBuilders::RegisterTemplates();
    ConsentWindowBuilder::RegisterTemplate();
}

}  // namespace

GameScene GameScene::Build(engine::Engine& engine) {
    if (&engine::Engine::current() != &engine)
        engine::Log::Error("GameScene: building into an engine that is not the current one");
    GameScene scene;

    // The game's texts in the device's language, chosen before any screen is built with them.
    GameTexts::Use(UserConsentLocalization::DeviceLanguageTag());

    // --- the view ---
    GameObject& camera = MakeDormant(engine, "Main Camera");
    camera.AddComponent<CameraOrthoSizeAdjust>();
    scene.camera = &camera;

    // --- the canvas and every screen on it (each screen is built switched off) ---
    scene.canvas = ScreenBuilders::BuildUICanvas();
    GameObject* canvas = scene.canvas.root;
    canvas->SetActive(false);
    canvas->AddComponent<CanvasScaleHandler>();

    scene.home = ScreenBuilders::BuildHomeScreen(canvas);
    const HomeExtras links = FinishHomeScreen(scene.home);
    scene.btnRate = links.rate;
    scene.btnInstagram = links.instagram;
    scene.btnTikTok = links.tiktok;
    scene.levelSelect = ScreenBuilders::BuildLevelSelectScreen(canvas, kDesignedLevels);
    FinishLevelSelectScreen(scene.levelSelect);
    scene.hud = ScreenBuilders::BuildGamePlayHud(canvas);
    FinishGamePlayHud(scene.hud);
    scene.levelComplete = ResultScreenBuilders::BuildLevelCompleteScreen(canvas);
    scene.levelFail = ResultScreenBuilders::BuildLevelFailScreen(canvas);
    scene.rescue = ResultScreenBuilders::BuildRescueScreen(canvas);
    scene.info = DialogScreenBuilders::BuildInfoScreen(canvas);
    scene.consent = DialogScreenBuilders::BuildConsentSettingScreen(canvas);
    scene.dialog = DialogScreenBuilders::BuildCommonMessageScreen(canvas);
    RegisterScreenTemplates();

    // --- the play field, off until the first level switches it on ---
    scene.playField = PlayFieldBuilder::BuildPlayField(engine, nullptr, false);
    scene.hud.gamePlayUI->gamePlay = scene.playField.gamePlay;
    scene.playField.gamePlay->txtTapToPlay = scene.hud.txtTapToPlay;

    // --- the managers ---
    GameObject& input = MakeDormant(engine, "InputManager");
    scene.inputManager = &input.AddComponent<InputManager>();
    scene.inputManager->eventSystem = scene.canvas.eventSystem;

    GameObject& progress = MakeDormant(engine, "GameProgressManager");
    // No pack set: it loads the shipped one by its path.
    scene.progress = &progress.AddComponent<GameProgressManager>();

    GameObject& controller = MakeDormant(engine, "UIController");
    scene.ui = &controller.AddComponent<UIController>();
    ScreenBuilders::Connect(*scene.ui, scene.canvas, scene.home, scene.levelSelect, scene.hud);
    ResultScreenBuilders::Connect(*scene.ui, scene.levelComplete, scene.levelFail, scene.rescue);
    DialogScreenBuilders::Connect(*scene.ui, scene.dialog, scene.info);
    // The info screen asks the store to restore through the purchase listener, which waits for the store's
    // answer before the one message about it.
    scene.ui->btnRestoreAds = scene.info.btnRestore;

    GameObject& podObject = MakeDormant(engine, "RookGamePod");
    scene.pod = &podObject.AddComponent<RookGamePod::RookGamePod>();
    RookGamePod::PodSettings::ApplyTo(*scene.pod);

    // The game's consent gate, beside the pod that settles consent.
    GameObject& consentGate = MakeDormant(engine, "GDPRConsentManager");
    scene.ui->gdprConsentManager = &consentGate.AddComponent<GDPRConsentManager>();

    GameObject& profile = MakeDormant(engine, "ProfileManager");
    scene.profile = &profile.AddComponent<ProfileManager>();

    GameObject& sessions = MakeDormant(engine, "SessionManager");
    scene.sessions = &sessions.AddComponent<SessionManager>();

    GameObject& feedback = MakeDormant(engine, "Feedback");
    scene.feedback = FeedbackBuilders::BuildFeedback(&feedback);
    SceneSounds::Apply(scene.feedback);

    GameObject& sdk = MakeDormant(engine, "SDKManager");
    scene.sdk = &sdk.AddComponent<SDKManager>();
    scene.sdk->rookGamePod = scene.pod;

    // The purchase listener, and the store started for it with the catalogue supplied with the build.
    GameObject& purchases = MakeDormant(engine, "TarnIAPListener");
    scene.iapListener = &purchases.AddComponent<TarnIAPListener>();
    auto& store = purchases.AddComponent<purchasing::StoreStarter>();
    store.listener = scene.iapListener;
    store.catalogFile = engine::AssetsDirectory() / "Resources" / "IAPProductCatalog.json";

    GameObject& idle = MakeDormant(engine, "AdsOnIdleTimeHandler");
    scene.idleHandler = &idle.AddComponent<AdsOnIdleTimeHandler>();

    GameObject& ads = MakeDormant(engine, "AppLovinAdManager");
    scene.ads = &ads.AddComponent<AppLovinAdManager>();
    scene.ads->rookGamePod = scene.pod;
    scene.ads->settings = &AdSettings();
    scene.ads->adsOnIdleTimeHandler = &idle;
    // The interstitial on return from the background is one of the game's ad moments: its rule is on.
    scene.ads->ShouldShowAppOpenAds = true;
    // The pod knows nothing of the game: a closed rewarded ad reaches the ad manager through this hook.
    AppLovinAdManager* adManager = scene.ads;
    scene.pod->onRewardedAdDismissed = [adManager] { adManager->CallDismissedBeforeCompleting(); };
    scene.pod->onRewardedAdDisplayFailed = [adManager] { adManager->CallDisplayFailed(); };

    // The team's debug panel: in development builds whose debug settings switch it on.
    GameObject& cheats = MakeDormant(engine, "CheatManager");
    scene.cheats = &cheats.AddComponent<Brenvik::Gyrelance::Cheats::CheatManager>();
    Brenvik::Gyrelance::Cheats::CheatManager::Enabled = DebugPanelSwitchedOn();

    // --- A/B tests, remote settings and attribution keys ---
    GameObject& abTests = MakeDormant(engine, "ABManager");
    scene.abManager = &abTests.AddComponent<ABManager>();
    scene.abManager->abGroups_Android = ABManager::LoadGroups();

    GameObject& appflyer = MakeDormant(engine, "AppflyerManager");
    scene.appflyer = &appflyer.AddComponent<Brenvik::Frameworks::AppflyerManager>();

    GameObject& remoteSettings = MakeDormant(engine, "FirebaseController");
    scene.remoteSettings = &remoteSettings.AddComponent<FirebaseController>();
    scene.remoteSettings->rookGamePod = scene.pod;
    // The end of the pod's set-up, once per launch (a later consent answer sets the pod up again): the
    // remote settings, then the idle-ad test, which reads the first installed version the bootstrap has
    // just written, then the SDK list, now that GameAnalytics runs.
    scene.pod->remoteConfigReady.Add(scene.remoteSettings, [controller = scene.remoteSettings, sdk = scene.sdk,
                                                            done = false]() mutable {
        if (done) return;
        done = true;
        controller->InitializeFirebaseRemoteConfig();
        sdk->SetABTestVariant_AppIdle();
        SdkReporter::ReportSdksToGA();
    });

    // --- start-up: creation in this order now, and the first frame's starts in the same order ---
    camera.SetActive(true);
    canvas->SetActive(true);
    input.SetActive(true);
    progress.SetActive(true);
    controller.SetActive(true);
    podObject.SetActive(true);
    consentGate.SetActive(true);
    profile.SetActive(true);
    sessions.SetActive(true);
    feedback.SetActive(true);
    sdk.SetActive(true);
    purchases.SetActive(true);
    ads.SetActive(true);
    abTests.SetActive(true);
    appflyer.SetActive(true);
    remoteSettings.SetActive(true);
    // The game's own attribution starter uses the pod's keys, which the pod has read from its settings.
    scene.appflyer->devKey = scene.pod->devKey;
    scene.appflyer->appID = scene.pod->appID;
    scene.appflyer->isDebug = RookGamePod::RookGamePod::IsDebug;
    cheats.SetActive(true);
    return scene;
}

-- The game's level scene as a small team would write it for LÖVE 11: the gradient backdrop, the disc turning
-- at 200 degrees a second with 10 arrows standing in it, the bow with its arrow, and the top bar with the
-- level's label and the arrow count. Pictures are painted once into canvases and drawn as textures each
-- frame, as the game draws its painted pictures. Each frame covers a fixed 1/60 s, as the game's measured
-- run does, and the run ends by itself after PEER_FRAMES frames (default 1200).
--
-- PEER_STAMP=FILE writes CLOCK_MONOTONIC's nanoseconds once the first frame has been presented;
-- PEER_STATS=FILE writes every frame's wall time, in the game's frame-stats format, when the run ends;
-- PEER_SHOT=FILE writes the 60th frame as a PNG picture (to look at, never while measuring).
local ffi = require("ffi")
ffi.cdef [[
typedef long time_t;
struct timespec { time_t tv_sec; long tv_nsec; };
int clock_gettime(int clock, struct timespec *tp);
]]
local CLOCK_MONOTONIC = 1
local now = ffi.new("struct timespec")
local function monotonicNs()
    ffi.C.clock_gettime(CLOCK_MONOTONIC, now)
    return tonumber(now.tv_sec) * 1e9 + tonumber(now.tv_nsec)
end

local W, H = 540, 960
local DISC_X, DISC_Y, DISC_R = 270, 335, 118
local ARROW_LEN = 150
local STEP = 1 / 60
local SPEED = math.rad(200)

local frames = tonumber(os.getenv("PEER_FRAMES") or "1200")
local stampFile = os.getenv("PEER_STAMP")
local statsFile = os.getenv("PEER_STATS")
local shotFile = os.getenv("PEER_SHOT")

local backdrop, disc, arrow, bow, button, shopButton, icon
local labelFont, countFont
local standing = {}
local angle = 0

local function loadFont(path, size)
    local f = assert(io.open(path, "rb"))
    local bytes = f:read("*a")
    f:close()
    return love.graphics.newFont(love.filesystem.newFileData(bytes, path), size)
end

local function paint(w, h, draw)
    local canvas = love.graphics.newCanvas(w, h, { msaa = 0 })
    love.graphics.setCanvas(canvas)
    love.graphics.clear(0, 0, 0, 0)
    draw(w, h)
    love.graphics.setCanvas()
    return canvas
end

local function rgb(r, g, b, a) love.graphics.setColor(r / 255, g / 255, b / 255, a or 1) end

function love.load()
    love.graphics.setDefaultFilter("linear", "linear")
    backdrop = love.graphics.newMesh({
        { 0, 0, 0, 0, 34 / 255, 53 / 255, 90 / 255, 1 },
        { W, 0, 1, 0, 34 / 255, 53 / 255, 90 / 255, 1 },
        { W, H, 1, 1, 18 / 255, 29 / 255, 48 / 255, 1 },
        { 0, H, 0, 1, 18 / 255, 29 / 255, 48 / 255, 1 },
    }, "fan", "static")

    disc = paint(2 * DISC_R + 4, 2 * DISC_R + 4, function(w, h)
        local cx, cy = w / 2, h / 2
        rgb(80, 47, 23); love.graphics.circle("fill", cx, cy, DISC_R, 96)
        rgb(214, 160, 104); love.graphics.circle("fill", cx, cy, DISC_R - 11, 96)
        love.graphics.setLineWidth(1.5)
        for ring = 1, 6 do
            rgb(170, 118, 70, 0.55); love.graphics.circle("line", cx, cy, ring * 15, 96)
        end
        rgb(104, 62, 30); love.graphics.circle("fill", cx, cy, 34, 64)
        rgb(245, 160, 60); love.graphics.setLineWidth(4); love.graphics.circle("line", cx, cy, 36, 64)
    end)

    arrow = paint(16, ARROW_LEN, function(w, h)
        local cx = w / 2
        rgb(226, 222, 210); love.graphics.rectangle("fill", cx - 1.5, 10, 3, h - 30)
        rgb(200, 205, 215); love.graphics.polygon("fill", cx, 0, cx + 6, 14, cx - 6, 14)
        rgb(240, 140, 50)
        love.graphics.polygon("fill", cx - 1, h - 26, cx - 7, h - 8, cx - 1, h - 12)
        love.graphics.polygon("fill", cx + 1, h - 26, cx + 7, h - 8, cx + 1, h - 12)
    end)

    bow = paint(200, 90, function(w, h)
        love.graphics.setLineWidth(9)
        rgb(140, 84, 40)
        local points = {}
        for i = 0, 32 do
            local t = i / 32
            local x = 10 + t * (w - 20)
            local y = 70 - math.sin(t * math.pi) * 55
            points[#points + 1] = x
            points[#points + 1] = y
        end
        love.graphics.line(points)
        love.graphics.setLineWidth(2)
        rgb(230, 230, 235); love.graphics.line(10, 70, w / 2, 82, w - 10, 70)
    end)

    button = paint(76, 76, function(w, h)
        rgb(38, 58, 100); love.graphics.rectangle("fill", 0, 4, w, h - 4, 16, 16)
        rgb(62, 96, 150); love.graphics.rectangle("fill", 0, 0, w, h - 6, 16, 16)
    end)
    shopButton = paint(76, 76, function(w, h)
        rgb(190, 110, 30); love.graphics.rectangle("fill", 0, 4, w, h - 4, 16, 16)
        rgb(245, 165, 60); love.graphics.rectangle("fill", 0, 0, w, h - 6, 16, 16)
    end)
    icon = paint(40, 40, function(w, h)
        rgb(255, 255, 255); love.graphics.circle("fill", w / 2, h / 2, 14, 32)
        rgb(62, 96, 150); love.graphics.circle("fill", w / 2, h / 2, 6, 24)
    end)

    labelFont = loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 36)
    countFont = loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 44)
    for i = 1, 10 do standing[i] = (i - 1) * (2 * math.pi / 10) + 0.13 * i end
    love.graphics.setColor(1, 1, 1, 1)
end

local function drawScene()
    love.graphics.setColor(1, 1, 1, 1)
    love.graphics.draw(backdrop)
    -- The standing arrows turn with the disc, their heads in its rim.
    for i = 1, #standing do
        local a = angle + standing[i]
        local hx, hy = DISC_X + math.cos(a) * (DISC_R - 18), DISC_Y + math.sin(a) * (DISC_R - 18)
        love.graphics.draw(arrow, hx, hy, a - math.pi / 2, 1, 1, 8, 0)
    end
    love.graphics.draw(disc, DISC_X, DISC_Y, angle, 1, 1, DISC_R + 2, DISC_R + 2)
    love.graphics.draw(bow, 270, 720, 0, 1, 1, 100, 45)
    love.graphics.draw(arrow, 270, 655, 0, 1, 1, 8, 0)
    love.graphics.draw(arrow, 270, 895, 0, 1, 1, 8, 0)
    -- The top bar: back, the label, shop and settings.
    love.graphics.draw(button, 17, 13)
    love.graphics.draw(shopButton, 357, 13)
    love.graphics.draw(button, 447, 13)
    love.graphics.draw(icon, 465, 31)
    love.graphics.setFont(labelFont)
    love.graphics.print("Level 1", 103, 30)
    love.graphics.setFont(countFont)
    local count = tostring(#standing)
    love.graphics.print(count, DISC_X - countFont:getWidth(count) / 2, DISC_Y - countFont:getHeight() / 2)
end

function love.run()
    if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
    local times = {}
    local frame = 0
    return function()
        local started = monotonicNs()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        angle = angle + SPEED * STEP
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        drawScene()
        if frame == 59 and shotFile then
            love.graphics.captureScreenshot(function(picture)
                local f = assert(io.open(shotFile, "wb"))
                f:write(picture:encode("png"):getString())
                f:close()
            end)
        end
        love.graphics.present()
        frame = frame + 1
        if frame == 1 and stampFile then
            local f = assert(io.open(stampFile, "w"))
            f:write(string.format("%d\n", monotonicNs()))
            f:close()
        end
        times[frame] = (monotonicNs() - started) / 1000
        if frame >= frames then
            if statsFile then
                local f = assert(io.open(statsFile, "w"))
                f:write("# frame game_seconds wall_microseconds\n")
                for i = 1, #times do f:write(string.format("%d %.4f %.1f\n", i, i * STEP, times[i])) end
                f:close()
            end
            return 0
        end
    end
end

-- The level scene for LÖVE 11, measured beside the game by scripts/measure --peers.
function love.conf(t)
    t.identity = "gyrelance-peer"
    t.window.title = "peer scene (LÖVE)"
    t.window.width = 540
    t.window.height = 960
    t.window.vsync = 0
    t.window.resizable = false
    -- The scene makes no sound and reads no joystick; the game opens its sound only after its first frame.
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.video = false
end

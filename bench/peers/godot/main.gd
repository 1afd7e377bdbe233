# The game's level scene as a small team would write it for Godot 3: the gradient backdrop, the disc turning at
# 200 degrees a second with 10 arrows standing in it, the bow with its arrow, and the top bar with the level's
# label and the arrow count. Each picture is a node that draws itself once; the disc and its arrows turn as one
# node. Each frame covers a fixed 1/60 s, as the game's measured run does, and the run ends by itself after
# PEER_FRAMES frames (default 1200).
#
# PEER_STAMP=FILE writes the wall clock's milliseconds since the epoch once the first frame has been drawn;
# PEER_STATS=FILE writes every frame's wall time, in the game's frame-stats format, when the run ends;
# PEER_SHOT=FILE writes the 60th frame as a PNG picture (to look at, never while measuring).
extends Node2D

const W = 540
const H = 960
const DISC_CENTRE = Vector2(270, 335)
const DISC_R = 118.0
const ARROW_LEN = 150.0
const STEP = 1.0 / 60.0
const SPEED = deg2rad(200.0)

var frames = 1200
var stamp_file = ""
var stats_file = ""
var shot_file = ""
var frame = 0
var last_ticks = 0
var times = []
var disc


class Picture extends Node2D:
	var painter

	func _draw():
		painter.call_func(self)


func rgb(r, g, b, a = 1.0):
	return Color(r / 255.0, g / 255.0, b / 255.0, a)


func picture(at, method):
	var node = Picture.new()
	node.painter = funcref(self, method)
	node.position = at
	return node


func paint_backdrop(node):
	var top = rgb(34, 53, 90)
	var bottom = rgb(18, 29, 48)
	node.draw_polygon(PoolVector2Array([Vector2(0, 0), Vector2(W, 0), Vector2(W, H), Vector2(0, H)]),
		PoolColorArray([top, top, bottom, bottom]))


func paint_disc(node):
	node.draw_circle(Vector2.ZERO, DISC_R, rgb(80, 47, 23))
	node.draw_circle(Vector2.ZERO, DISC_R - 11, rgb(214, 160, 104))
	for ring in range(1, 7):
		node.draw_arc(Vector2.ZERO, ring * 15, 0, TAU, 96, rgb(170, 118, 70, 0.55), 1.5, true)
	node.draw_circle(Vector2.ZERO, 34, rgb(104, 62, 30))
	node.draw_arc(Vector2.ZERO, 36, 0, TAU, 64, rgb(245, 160, 60), 4.0, true)


# An arrow along +y from its head at the origin.
func paint_arrow(node):
	node.draw_rect(Rect2(-1.5, 10, 3, ARROW_LEN - 30), rgb(226, 222, 210))
	node.draw_colored_polygon(PoolVector2Array([Vector2(0, 0), Vector2(6, 14), Vector2(-6, 14)]), rgb(200, 205, 215))
	var fletch = rgb(240, 140, 50)
	node.draw_colored_polygon(PoolVector2Array([Vector2(-1, ARROW_LEN - 26), Vector2(-7, ARROW_LEN - 8), Vector2(-1, ARROW_LEN - 12)]), fletch)
	node.draw_colored_polygon(PoolVector2Array([Vector2(1, ARROW_LEN - 26), Vector2(7, ARROW_LEN - 8), Vector2(1, ARROW_LEN - 12)]), fletch)


func paint_bow(node):
	var points = PoolVector2Array()
	for i in range(33):
		var t = i / 32.0
		points.append(Vector2(-90 + t * 180, 25 - sin(t * PI) * 55))
	node.draw_polyline(points, rgb(140, 84, 40), 9.0, true)
	node.draw_polyline(PoolVector2Array([Vector2(-90, 25), Vector2(0, 37), Vector2(90, 25)]), rgb(230, 230, 235), 2.0, true)


func paint_button(node, face, shade):
	node.draw_rect(Rect2(0, 4, 76, 72), shade)
	node.draw_rect(Rect2(0, 0, 76, 70), face)


func paint_back(node):
	paint_button(node, rgb(62, 96, 150), rgb(38, 58, 100))


func paint_shop(node):
	paint_button(node, rgb(245, 165, 60), rgb(190, 110, 30))


func paint_settings(node):
	paint_button(node, rgb(62, 96, 150), rgb(38, 58, 100))
	node.draw_circle(Vector2(38, 38), 14, Color(1, 1, 1))
	node.draw_circle(Vector2(38, 38), 6, rgb(62, 96, 150))


func font(path, size):
	var data = DynamicFontData.new()
	data.font_path = path
	var f = DynamicFont.new()
	f.font_data = data
	f.size = size
	return f


func label(text, at, f):
	var l = Label.new()
	l.text = text
	l.rect_position = at
	l.add_font_override("font", f)
	return l


func _ready():
	var env = OS
	if env.has_environment("PEER_FRAMES"):
		frames = int(env.get_environment("PEER_FRAMES"))
	stamp_file = env.get_environment("PEER_STAMP")
	stats_file = env.get_environment("PEER_STATS")
	shot_file = env.get_environment("PEER_SHOT")

	add_child(picture(Vector2.ZERO, "paint_backdrop"))
	disc = Node2D.new()
	disc.position = DISC_CENTRE
	add_child(disc)
	for i in range(10):
		var a = i * TAU / 10 + 0.13 * (i + 1)
		var arrow = picture(Vector2(cos(a), sin(a)) * (DISC_R - 18), "paint_arrow")
		arrow.rotation = a - PI / 2
		disc.add_child(arrow)
	disc.add_child(picture(Vector2.ZERO, "paint_disc"))
	var count = label("10", Vector2(-28, -28), font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 44))
	add_child(picture(Vector2(270, 720), "paint_bow"))
	add_child(picture(Vector2(270, 655), "paint_arrow"))
	add_child(picture(Vector2(270, 895), "paint_arrow"))
	add_child(picture(Vector2(17, 13), "paint_back"))
	add_child(picture(Vector2(357, 13), "paint_shop"))
	add_child(picture(Vector2(447, 13), "paint_settings"))
	add_child(label("Level 1", Vector2(103, 28), font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 36)))
	count.rect_position += DISC_CENTRE
	add_child(count)
	VisualServer.connect("frame_post_draw", self, "_on_frame_drawn")
	last_ticks = OS.get_ticks_usec()


func _process(_delta):
	disc.rotation += SPEED * STEP


func _on_frame_drawn():
	var ticks = OS.get_ticks_usec()
	times.append(ticks - last_ticks)
	last_ticks = ticks
	frame += 1
	if frame == 1 and stamp_file != "":
		write_lines(stamp_file, [str(OS.get_system_time_msecs())])
	if frame == 60 and shot_file != "":
		var shot = get_viewport().get_texture().get_data()
		shot.flip_y()
		shot.save_png(shot_file)
	if frame >= frames:
		if stats_file != "":
			var lines = ["# frame game_seconds wall_microseconds"]
			for i in range(times.size()):
				lines.append("%d %.4f %.1f" % [i + 1, (i + 1) * STEP, times[i]])
			write_lines(stats_file, lines)
		get_tree().quit()


func write_lines(path, lines):
	var f = File.new()
	if f.open(path, File.WRITE) != OK:
		printerr("cannot write ", path)
		return
	for line in lines:
		f.store_line(line)
	f.close()

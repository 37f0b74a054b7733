# What a screen reader waits for: reads of the white clock label's name and of the search list's
# rows over the accessibility bus (AT-SPI), with the program idle, while the computer thinks
# ("Computer Zug") and while the endless analysis runs (both chosen from the menu with xdotool).
# Run by bench/accessibility.sh, which starts the buses, the X server and the program.
import dbus, time, sys, subprocess, statistics
session = dbus.SessionBus()
addr = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
bus = dbus.bus.BusConnection(addr)
ACC = 'org.a11y.atspi.Accessible'
def children(name, path):
    return bus.get_object(name, path).GetChildren(dbus_interface=ACC, timeout=60)
def prop(name, path, p):
    return bus.get_object(name, path).Get(ACC, p, dbus_interface='org.freedesktop.DBus.Properties', timeout=60)
app = None
deadline = time.time() + 20
while time.time() < deadline and app is None:
    for (n, p) in children('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root'):
        try:
            if 'zanderfeld' in str(prop(n, p, 'Name')).lower(): app = (n, p)
        except Exception: pass
    time.sleep(0.3)
def find(target):
    queue = [app]
    while queue:
        n, p = queue.pop(0)
        try:
            if str(prop(n, p, 'Name')) == target: return (n, p)
            queue.extend(children(n, p))
        except Exception: pass
label = find('Uhr Weiss'); lst = find('Suchinformation')
def timed(o, what):
    t = time.time()
    if what == 'name': prop(o[0], o[1], 'Name')
    else: children(o[0], o[1])
    return (time.time() - t) * 1000
def report(phase):
    a = [timed(label, 'name') for _ in range(int(sys.argv[1]))]
    b = [timed(lst, 'children') for _ in range(int(sys.argv[1]))]
    print(f"{phase}: clock label median {statistics.median(a):.1f} ms, worst {max(a):.1f}; search list median {statistics.median(b):.1f} ms, worst {max(b):.1f}")
    sys.stdout.flush()
geo = subprocess.run(['xdotool', 'search', '--name', '^Zanderfeld v1.0 demo$', 'getwindowgeometry'],
                     capture_output=True, text=True).stdout
x, y = [int(v) for v in geo.split('Position:')[1].split()[0].split(',')]
def game_menu(downs):
    """Opens "Partie" and takes its item `downs` places down."""
    subprocess.run(['xdotool', 'mousemove', '--sync', str(x + 228), str(y + 8), 'click', '1'])
    time.sleep(0.5)
    subprocess.run(['xdotool', 'key'] + ['Down'] * downs + ['Return'])
    time.sleep(0.2)
report('idle')
game_menu(5)  # "Computer Zug": one second a move at the first level
report('thinking')
time.sleep(1.5)
game_menu(3)  # "Analyse"
time.sleep(1.0)
report('analysing')

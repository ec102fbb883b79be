# The subnets the collection's playbook tests run against: each inventory
# host is a network namespace of its own, with only loopback and a modsim
# site on it, made inside the test's private loopback-only namespace, and
# reached with ansible_connection=local through an interpreter that enters
# it. Nothing here can reach a real network: the test re-executes itself
# inside `unshare -rn` and refuses to go on if /proc/net/dev lists any
# interface besides loopback.

import os
import shutil
import subprocess
import sys
import tempfile
import time

INSIDE_MARKER = 'VORLANTH_PRIVATE_NETWORK'
BROADCAST_OVER_LOOPBACK = ['ip', 'route', 'add', 'broadcast', '255.255.255.255', 'dev', 'lo',
                           'table', 'local']
# A subnet of its own, 10.2.0.0/24, with two modules (02:4D:53:00:0B:01
# and :02) whose names and addresses differ from modsim's generated ones.
SECOND_SUBNET_MODULES = [
    '--module', 'id=024D53000B01,name=走廊,ip=10.2.0.5,mask=255.255.255.0,'
    'gateway=10.2.0.254,ntp=10.2.0.69',
    '--module', 'id=024D53000B02,name=机房,ip=10.2.0.6,mask=255.255.255.0,'
    'gateway=10.2.0.254,ntp=10.2.0.69',
]
CONFIGURE_CODE = 'code=0x81'
CONFIGURE_REQUEST = 'cmd=0x01'

HOLD_PORT = (
    'import socket, sys\n'
    'held = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n'
    'held.bind(("0.0.0.0", int(sys.argv[1])))\n'
    'print("held", flush=True)\n'
    'sys.stdin.read()\n')


def interfaces(dev_text):
    """The interface names of /proc/net/dev's text."""
    names = []
    for line in dev_text.splitlines()[2:]:
        name, colon, _ = line.partition(':')
        if colon and name.strip():
            names.append(name.strip())
    return names


def refuse_unless_loopback_only(dev_text, where):
    names = interfaces(dev_text)
    if names != ['lo']:
        sys.exit('refusing to run: %s has interfaces besides lo: %s' % (where, ' '.join(names)))


def enter_private_network():
    """Call first: re-executes this script inside `unshare -rn`, or checks it is inside."""
    if os.environ.get(INSIDE_MARKER) != '1':
        os.environ[INSIDE_MARKER] = '1'
        setup = ('ip link set lo up && ' + ' '.join(BROADCAST_OVER_LOOPBACK) +
                 ' && exec "$0" "$@"')
        os.execvp('unshare', ['unshare', '-rn', 'sh', '-c', setup, sys.executable] + sys.argv)
    with open('/proc/net/dev') as dev:
        refuse_unless_loopback_only(dev.read(), 'the test\'s network namespace')


def wait_for(condition, what, limit=10.0):
    give_up = time.monotonic() + limit
    while not condition():
        if time.monotonic() > give_up:
            raise RuntimeError('gave up waiting for ' + what)
        time.sleep(0.005)


def read_or_empty(path):
    try:
        with open(path, encoding='utf-8') as text:
            return text.read()
    except FileNotFoundError:
        return ''


class SubnetHost:
    """One inventory host: a namespace with loopback and a modsim site
    (none when modsim_args is None)."""

    def __init__(self, name, modsim, modsim_args, scratch):
        self.name = name
        self.folder = os.path.join(scratch, name)
        os.makedirs(self.folder)
        self.log = os.path.join(self.folder, 'modsim.log')
        self.state = os.path.join(self.folder, 'modsim.state')
        ours = os.readlink('/proc/self/ns/net')
        self.holder = subprocess.Popen(['unshare', '-n', 'sleep', '3600'])
        wait_for(lambda: os.readlink('/proc/%d/ns/net' % self.holder.pid) != ours,
                 name + "'s namespace")
        self.run(['ip', 'link', 'set', 'lo', 'up'])
        self.run(BROADCAST_OVER_LOOPBACK)
        dev = subprocess.run(self.enter() + ['cat', '/proc/net/dev'], check=True,
                             capture_output=True, text=True).stdout
        refuse_unless_loopback_only(dev, name + "'s namespace")
        self.modsim = None
        self.port_holder = None
        if modsim_args is not None:
            self.modsim = subprocess.Popen(
                self.enter() + [modsim] + modsim_args + ['--log', self.log, '--state', self.state],
                stderr=open(os.path.join(self.folder, 'modsim.stderr'), 'w'))
            wait_for(lambda: read_or_empty(self.log).startswith('ready '), name + "'s modsim")
        self.interpreter = os.path.join(self.folder, 'python')
        with open(self.interpreter, 'w') as wrapper:
            wrapper.write('#!/bin/sh\nexec nsenter -t %d -n /usr/bin/python3 "$@"\n'
                          % self.holder.pid)
        os.chmod(self.interpreter, 0o755)

    def hold_port(self, port):
        """Binds the UDP port in this namespace, as another copy of the tool would."""
        self.port_holder = subprocess.Popen(
            self.enter() + [sys.executable, '-c', HOLD_PORT, str(port)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.port_holder.stdout.readline().strip() != 'held':
            raise RuntimeError('could not hold UDP port %d' % port)

    def enter(self):
        return ['nsenter', '-t', str(self.holder.pid), '-n']

    def run(self, command):
        subprocess.run(self.enter() + command, check=True)

    def log_lines(self):
        return read_or_empty(self.log).splitlines()

    def configure_requests(self):
        return [line for line in self.log_lines()
                if line.startswith('request ') and CONFIGURE_REQUEST in line.split()]

    def configured_modules(self):
        """The numbers of the modules that answered a configure, in order."""
        numbers = []
        for line in self.log_lines():
            words = line.split()
            if words and words[0] == 'reply' and CONFIGURE_CODE in words:
                numbers.extend(int(w[len('module='):]) for w in words
                               if w.startswith('module='))
        return numbers

    def state_of(self, number, key):
        for line in read_or_empty(self.state).splitlines():
            words = line.split(' ')
            if words[:2] == ['module', str(number)]:
                for word in words[2:]:
                    if word.startswith(key + '='):
                        return word[len(key) + 1:]
        return ''

    def stop(self):
        for process in (self.port_holder, self.modsim, self.holder):
            if process is not None:
                process.terminate()
                process.wait()


def inventory_text(hosts, host_vars):
    lines = ['[clock_subnets]']
    for host in hosts:
        lines.append('%s ansible_python_interpreter=%s' % (host.name, host.interpreter))
    lines += ['', '[clock_subnets:vars]', 'ansible_connection=local']
    lines += ['%s=%s' % item for item in sorted(host_vars.items())]
    return '\n'.join(lines) + '\n'


class Controller:
    """The controller's side: a scratch folder, the collection, ansible-playbook."""

    def __init__(self, collection_root):
        self.scratch = tempfile.mkdtemp(prefix='vorlanth-ansible-')
        home = os.path.join(self.scratch, 'home')
        os.makedirs(home)
        self.environment = dict(
            os.environ,
            HOME=home,
            ANSIBLE_COLLECTIONS_PATH=collection_root,
            ANSIBLE_LOCAL_TEMP=os.path.join(self.scratch, 'ansible-local'),
            ANSIBLE_REMOTE_TMP=os.path.join(self.scratch, 'ansible-remote'),
            ANSIBLE_NOCOLOR='1',
            ANSIBLE_FORCE_COLOR='0',
            ANSIBLE_RETRY_FILES_ENABLED='0',
            ANSIBLE_HOST_KEY_CHECKING='0',
            ANSIBLE_GALAXY_SERVER='http://127.0.0.1:9',
            PYTHONDONTWRITEBYTECODE='1',
        )

    def remove(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def write(self, name, text):
        path = os.path.join(self.scratch, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as target:
            target.write(text)
        return path

    def playbook(self, inventory, playbook, *options):
        run = subprocess.run(['ansible-playbook', '-i', inventory, playbook] + list(options),
                             capture_output=True, text=True, env=self.environment,
                             cwd=self.scratch)
        return run.returncode, run.stdout + run.stderr


def recap(output):
    """PLAY RECAP's counts per host: {host: {'ok': n, 'changed': n, ...}}."""
    counts = {}
    in_recap = False
    for line in output.splitlines():
        if line.startswith('PLAY RECAP'):
            in_recap = True
            continue
        if in_recap and ':' in line:
            host, _, rest = line.partition(':')
            counts[host.strip()] = dict(
                (key, int(value)) for key, value in
                (word.split('=') for word in rest.split() if '=' in word))
    return counts

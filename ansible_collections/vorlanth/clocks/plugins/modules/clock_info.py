#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: clock_info
short_description: The clocks' network modules one host's broadcast domain holds, as facts
description:
  - Searches the host's broadcast domain once with C(vorlanth-cli search --format json) and
    returns every module that answered, in the order vorlanth-cli lists them (by IP address,
    then ID).
  - Only searches, so it runs the same in check mode.
version_added: 0.1.0
author: Vorlanth developers
extends_documentation_fragment:
  - vorlanth.clocks.cli
  - vorlanth.clocks.cli.search_only
options:
  expect:
    description:
      - End the search as soon as this many distinct modules answered, and fail when fewer did.
    type: int
'''

EXAMPLES = r'''
- name: Find the clocks of this subnet
  vorlanth.clocks.clock_info:

- name: Only the hall's clocks, and all three of them
  vorlanth.clocks.clock_info:
    name: '大厅*'
    expect: 3

- name: Show them
  ansible.builtin.debug:
    msg: "{{ item.id }} {{ item.name }} {{ item.ip }}"
  loop: "{{ ansible_facts.vorlanth_modules }}"
'''

RETURN = r'''
ansible_facts:
  description: The facts set.
  returned: success
  type: dict
  contains:
    vorlanth_modules:
      description:
        - One dict per module that answered, with the keys of vorlanth-cli's JSON (C(id),
          C(mac), C(name), C(ip), C(mask), C(gateway), C(ntp), C(interval), C(complete),
          C(answer_length), C(shared_id), C(sender)).
      type: list
      elements: dict
      sample:
        - id: '02:4D:53:00:00:01'
          mac: '06:4D:53:00:00:01'
          name: 子钟1
          ip: 10.0.0.1
          mask: 255.255.0.0
          gateway: 10.0.0.254
          ntp: 10.0.0.69
          interval: 6000
          complete: true
          answer_length: 368
          shared_id: false
          sender: 127.0.0.1:50000
    vorlanth_module_count:
      description: How many modules answered.
      type: int
      sample: 1
cmd:
  description: The command run.
  returned: always
  type: list
  elements: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.vorlanth.clocks.plugins.module_utils.vorlanth_cli import (
    CliError, common_arguments, parse_json_list, run_module_cli, search_command)


def main():
    module = AnsibleModule(
        argument_spec=common_arguments(expect=dict(type='int')),
        supports_check_mode=True,
    )
    p = module.params
    argv = search_command(p['cli'], p['expect'], p['subnet'], p['name'])
    rc, out, err = run_module_cli(module, argv)
    if rc != 0:
        module.fail_json(msg='vorlanth-cli search failed: %s' % err.strip(), rc=rc,
                         stderr=err, cmd=argv)
    try:
        modules = parse_json_list(out, 'the search')
    except CliError as error:
        module.fail_json(msg=str(error), stdout=out, cmd=argv)
    module.exit_json(changed=False, cmd=argv, ansible_facts=dict(
        vorlanth_modules=modules, vorlanth_module_count=len(modules)))


if __name__ == '__main__':
    main()

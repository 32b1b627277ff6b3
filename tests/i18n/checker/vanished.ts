<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Greeting</name>
    <message>
        <source>Hello</source>
        <translation>你好</translation>
    </message>
    <message>
        <source>Good &amp;night; [sleep] well</source>
        <translation>晚安(&amp;N)；[好梦]</translation>
    </message>
    <message>
        <source>Goodbye</source>
        <translation type="vanished">再见</translation>
    </message>
</context>
</TS>

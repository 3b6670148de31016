<?xml version="1.0" encoding="UTF-8"?>
<!-- One track of a device. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/">
    <xsl:call-template name="note-page">
      <xsl:with-param name="title" select="$T_015"/>
      <xsl:with-param name="text" select="$T_018"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
